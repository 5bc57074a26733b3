#include "rules/place_folder.h"

#include <windows.h>
#include <shlobj.h>

#include "base/text.h"
#include "shell/special_folder.h"

namespace {

// The table keeps the folders as plain numbers, for the builds without
// Windows' headers.
static_assert(PlaceRowOf(Place::Desktop).csidl == CSIDL_DESKTOPDIRECTORY);
static_assert(PlaceRowOf(Place::StartMenu).csidl == CSIDL_PROGRAMS);
static_assert(PlaceRowOf(Place::Startup).csidl == CSIDL_STARTUP);

enum class Found { Nothing, Folder, Other };

Found WhatIsAt(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Found::Nothing
                                                                              : Found::Other;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Found::Folder : Found::Other;
}

}  // namespace

std::string PlaceFolder(Place place)
{
    // The folder the writer has always put the desktop's links into: the
    // shell's UTF-16 answer, in code page 936.
    return GetDesktopDirectory(PlaceRowOf(place).csidl);
}

bool FoldersCanBeMadeBelow(const std::string& base, const std::string& relative)
{
    std::string path = base;
    for (const std::string& part : text::SplitParts(relative, '\\')) {
        path += part;
        const Found found = WhatIsAt(path);
        if (found == Found::Nothing) return true;
        if (found == Found::Other) return false;
        path += '\\';
    }
    return true;
}

bool MakeFoldersBelow(const std::string& base, const std::string& relative)
{
    std::string path = base;
    for (const std::string& part : text::SplitParts(relative, '\\')) {
        path += part;
        if (!::CreateDirectoryA(path.c_str(), nullptr) && WhatIsAt(path) != Found::Folder) {
            return false;
        }
        path += '\\';
    }
    return true;
}
