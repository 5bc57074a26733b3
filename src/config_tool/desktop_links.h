// The shortcuts where the user starts programs (the desktop, the Start menu,
// the Startup folder), read through the shell's own link object.
#pragma once

#include <string>
#include <vector>

#include "rules/places.h"

struct DesktopLink {
    Place place = Place::Desktop;  // where it was found
    std::wstring folderBelow;      // Start menu: its folder below Programs ("" for Programs)
    std::wstring path;             // the .lnk file
    std::wstring fileName;         // its name, with .lnk
    bool loaded = false;           // the shell's link object could read it
    bool advertised = false;       // an installer's shortcut: no plain target
    std::wstring target;           // empty: a shell item, not a file or folder
    std::wstring arguments;
    std::wstring workingDirectory;
    std::wstring iconPath;         // environment strings expanded
    int iconIndex = 0;
};

// The .lnk files of the current user's desktop, then (with publicToo) of the
// all-users desktop, each folder in name order.
std::vector<DesktopLink> ReadDesktopLinks(bool publicToo);

// The .lnk files of the current user's Start menu (its Programs folder and
// every folder below it, Startup left out), then of the Startup folder.
std::vector<DesktopLink> ReadStartMenuLinks();

// One link file read through the shell's link object (loaded false when it
// cannot read it); its place is left as the desktop.
DesktopLink ReadLinkFile(const std::wstring& path);

// The Internet shortcuts (.url files) in the folders capture reads: the
// user's desktop, with publicToo the all-users one, with startMenu the
// Start menu tree and the Startup folder. They are no .lnk and are not read.
int CountInternetShortcuts(bool publicToo, bool startMenu);

// The shortcuts (.lnk and .url files) on the all-users desktop.
int CountAllUsersDesktopShortcuts();

// The current user's desktop directory, with a trailing backslash.
std::wstring UserDesktopFolder();

// Whether the path lies in the Windows folder or a Program Files folder,
// where installed programs live: their installers put their shortcuts back.
bool IsInstalledProgramPath(const std::wstring& path);
