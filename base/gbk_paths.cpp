// Parts of a file path held in the program's code page.
#include "base/gbk_paths.h"
#include "base/gbk_text.h"

#include <algorithm>

namespace {

// Where the last part of the path starts, and where the folder before it ends.
void splitAt(const std::string& path, size_t* nameStart, size_t* folderEnd) {
    *nameStart = 0;
    *folderEnd = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (isGbkLeadByte(c)) {
            ++i; // the trail byte may be '\\'
        } else if (c == '\\' || c == '/') {
            *nameStart = i + 1;
            *folderEnd = i;
        } else if (c == ':' && i == 1) {
            *nameStart = *folderEnd = i + 1;
        }
    }
    *nameStart = std::min(*nameStart, path.size());
}

} // namespace

std::string fileNameOf(const std::string& path) {
    size_t name = 0, folder = 0;
    splitAt(path, &name, &folder);
    return path.substr(name);
}

std::string folderOf(const std::string& path) {
    size_t name = 0, folder = 0;
    splitAt(path, &name, &folder);
    return path.substr(0, folder);
}
