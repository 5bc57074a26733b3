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

enum class Found { Nothing, Folder, ReparsePoint, Other };

Found WhatIsAt(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Found::Nothing
                                                                              : Found::Other;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return Found::ReparsePoint;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Found::Folder : Found::Other;
}

// A part that is there and is no plain folder blocks the way.
FolderWay WayThrough(Found found)
{
    return found == Found::ReparsePoint ? FolderWay::ThroughLink : FolderWay::FileInTheWay;
}

}  // namespace

std::string PlaceFolder(Place place)
{
    // The folder the writer has always put the desktop's links into: the
    // shell's UTF-16 answer, in code page 936.
    return GetDesktopDirectory(PlaceRowOf(place).csidl);
}

FolderWay FolderWayBelow(const std::string& base, const std::string& relative)
{
    std::string path = base;
    for (const std::string& part : text::SplitParts(relative, '\\')) {
        path += part;
        const Found found = WhatIsAt(path);
        if (found == Found::Nothing) return FolderWay::Clear;
        if (found != Found::Folder) return WayThrough(found);
        path += '\\';
    }
    return FolderWay::Clear;
}

FolderWay MakeFoldersBelow(const std::string& base, const std::string& relative, MadeFolders& made)
{
    std::string path = base;
    for (const std::string& part : text::SplitParts(relative, '\\')) {
        path += part;
        // Looked at before making: a folder that is a link to elsewhere is
        // never entered.
        Found found = WhatIsAt(path);
        if (found == Found::Nothing) {
            if (::CreateDirectoryA(path.c_str(), nullptr)) {
                made.push_back(path);
                found = Found::Folder;
            } else {
                found = WhatIsAt(path);
            }
        }
        if (found != Found::Folder) return WayThrough(found);
        path += '\\';
    }
    return FolderWay::Clear;
}

void RemoveMadeFolders(const MadeFolders& made)
{
    // RemoveDirectory leaves a folder that holds anything.
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
        ::RemoveDirectoryA(folder->c_str());
    }
}
