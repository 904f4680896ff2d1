// Who may include whom: the folders of the tree form layers, and a file includes only
// files of its own folder or of the folders below it in this table (the README's map
// shows the same table). Files named *_win need Windows; every other file knows no window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each folder and the folders it may include besides itself.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"base", {}},
    {"winapi", {"base"}},
    {"pictures", {"base", "winapi"}},
    {"truecolour", {"base", "winapi"}},
    {"card", {"base", "winapi", "pictures", "truecolour"}},
    {"batch", {"base", "winapi", "pictures", "card"}},
    {"controls", {"base", "winapi", "pictures", "card"}},
    {"app", {"base", "winapi", "pictures", "truecolour", "card", "batch", "controls"}},
};

// Parts of a folder held to less than the folder: the subfolder may include only these.
const std::map<std::string, std::set<std::string>> kNarrower = {
    // The decoders know no window and no other part of the tool.
    {"pictures/decoders", {"base", "pictures"}},
    // The card model knows no window: it is the card as plain data.
    {"card/model", {"base", "pictures", "card/model"}},
};

struct Source {
    std::string path; // relative to the root, with '/'
    std::vector<std::string> includes;
};

std::vector<Source> projectSources() {
    const fs::path root = TARVOK_SOURCE_DIR;
    std::vector<Source> out;
    const std::regex include("^\\s*#\\s*include\\s*\"([^\"]+)\"");
    for (const auto& [folder, allowed] : kMayInclude) {
        if (!fs::exists(root / folder)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) {
                continue;
            }
            Source s;
            s.path = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                std::smatch m;
                if (std::regex_search(line, m, include)) {
                    s.includes.push_back(m[1]);
                }
            }
            out.push_back(std::move(s));
        }
    }
    return out;
}

std::string topFolder(const std::string& path) {
    return path.substr(0, path.find('/'));
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

bool isWindowsFile(const std::string& path) {
    const std::string stem = fs::path(path).stem().string();
    return stem.size() > 4 && stem.compare(stem.size() - 4, 4, "_win") == 0;
}

TEST(IncludeTable, EveryIncludeGoesToItsOwnFolderOrALowerOne) {
    const std::vector<Source> sources = projectSources();
    ASSERT_GT(sources.size(), 50u) << "the tree was not found at " << TARVOK_SOURCE_DIR;
    for (const Source& s : sources) {
        const std::string folder = topFolder(s.path);
        const std::set<std::string>& allowed = kMayInclude.at(folder);
        for (const std::string& inc : s.includes) {
            const std::string target = topFolder(inc);
            EXPECT_TRUE(target == folder || allowed.count(target)) << s.path << " includes " << inc;
        }
    }
}

TEST(IncludeTable, TheDecodersAndTheCardModelKnowNoWindow) {
    for (const Source& s : projectSources()) {
        for (const auto& [sub, allowed] : kNarrower) {
            if (!startsWith(s.path, sub + "/")) {
                continue;
            }
            for (const std::string& inc : s.includes) {
                const bool ok = std::any_of(allowed.begin(), allowed.end(), [&](const std::string& a) {
                    return startsWith(inc, a + "/") && (a != "pictures" || !isWindowsFile(inc));
                });
                EXPECT_TRUE(ok) << s.path << " includes " << inc;
            }
        }
    }
}

TEST(IncludeTable, PlainFilesIncludeNoWindowsHeader) {
    for (const Source& s : projectSources()) {
        if (isWindowsFile(s.path)) {
            continue;
        }
        for (const std::string& inc : s.includes) {
            EXPECT_FALSE(isWindowsFile(inc)) << s.path << " needs no window but includes " << inc;
        }
        std::ifstream in(fs::path(TARVOK_SOURCE_DIR) / s.path);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("<windows.h>"), std::string::npos) << s.path << " includes <windows.h>";
    }
}

// Decoding images from memory stands below the panels: it names nothing of theirs, so the
// panels may change without touching it.
TEST(IncludeTable, ImageDecodingKnowsNoPanels) {
    for (const char* file : {"truecolour/image_decoding_win.h", "truecolour/image_decoding_win.cpp"}) {
        std::ifstream in(fs::path(TARVOK_SOURCE_DIR) / file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(text.empty()) << file;
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        for (const char* word : {"panel", "scaledimage", "true_colour"}) {
            EXPECT_EQ(text.find(word), std::string::npos) << file << " knows of the panels: " << word;
        }
    }
}

// No file includes itself through others.
TEST(IncludeTable, NoIncludeCycles) {
    std::map<std::string, std::vector<std::string>> graph;
    for (const Source& s : projectSources()) {
        graph[s.path] = s.includes;
    }
    std::map<std::string, int> state; // 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& f) {
        state[f] = 1;
        path.push_back(f);
        for (const std::string& inc : graph[f]) {
            if (state[inc] == 1) {
                std::string cycle;
                for (auto it = std::find(path.begin(), path.end(), inc); it != path.end(); ++it) {
                    cycle += *it + " -> ";
                }
                ADD_FAILURE() << "include cycle: " << cycle << inc;
            } else if (state[inc] == 0 && graph.count(inc)) {
                visit(inc);
            }
        }
        path.pop_back();
        state[f] = 2;
    };
    for (const auto& [file, includes] : graph) {
        if (state[file] == 0) {
            visit(file);
        }
    }
}

} // namespace
