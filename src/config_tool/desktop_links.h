// The shortcuts on a desktop, read through the shell's own link object.
#pragma once

#include <string>
#include <vector>

struct DesktopLink {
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

// The current user's desktop directory, with a trailing backslash.
std::wstring UserDesktopFolder();
