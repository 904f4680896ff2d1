// The folder where the tool keeps what lasts between runs.
#include "winapi/app_data_win.h"

#include <windows.h>
#include <shlobj.h>

std::wstring appDataFolder() {
    wchar_t base[MAX_PATH] = {};
    // CSIDL_FLAG_CREATE has the shell make the base folder when it is missing; a failure gives the
    // empty result.
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                base))) {
        return {};
    }
    std::wstring folder = std::wstring(base) + L"\\tarvokdiy";
    // An already existing folder counts as success; any other creation failure gives empty.
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        return {};
    }
    return folder;
}
