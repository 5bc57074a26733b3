// The folders a section's shortcut goes into, and those it makes below the
// Start menu's; the link's name in them is rules/link_name.h's.
#pragma once

#include <string>
#include <vector>

#include "rules/places.h"

// The current user's folder for a place (the desktop, the Start menu's
// Programs folder, the Startup folder; never the all-users ones), as the
// shell reports it, converted to code page 936 like every path made from
// the shell's UTF-16, with one trailing backslash. Empty when the shell
// reports none, as for a desktop folder that has been removed: then the
// place gets no link. Nothing is made.
std::string PlaceFolder(Place place);

// What stands on the way to the folders of a link below a place's folder.
enum class FolderWay {
    Clear,        // every part is a folder or can be made
    FileInTheWay, // a part is a file, or cannot be looked at
    ThroughLink,  // a part is a reparse point (a symbolic link or junction), which
                  // could lead anywhere, out of the Start menu too
};

// The way to the folders of `relative` (parts parted by single backslashes)
// below `base` (which ends in a backslash), as far as it is there. Only looks.
FolderWay FolderWayBelow(const std::string& base, const std::string& relative);

// The folders one link's making made, innermost last.
using MadeFolders = std::vector<std::string>;

// Makes the folders of `relative` below `base` that are missing, one part
// after the other; never `base` itself. Clear when all of them are there;
// stops at a file or a reparse point on the way. `made` gets each folder it
// made, even when it then stops.
FolderWay MakeFoldersBelow(const std::string& base, const std::string& relative, MadeFolders& made);

// Removes again, innermost first, the folders made for a link that was then
// not written, each only when it is empty.
void RemoveMadeFolders(const MadeFolders& made);
