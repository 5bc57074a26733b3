// The folders a section's shortcut goes into, and those it makes below the
// Start menu's; the link's name in them is rules/link_name.h's.
#pragma once

#include <string>

#include "rules/places.h"

// The current user's folder for a place (the desktop, the Start menu's
// Programs folder, the Startup folder; never the all-users ones), as the
// shell reports it, converted to code page 936 like every path made from
// the shell's UTF-16, with one trailing backslash. Empty when the shell
// reports none, as for a desktop folder that has been removed: then the
// place gets no link. Nothing is made.
std::string PlaceFolder(Place place);

// Whether the folders of `relative` (parts parted by single backslashes)
// below `base` (which ends in a backslash) are there or could be made: no
// part of the way is a file. Only looks.
bool FoldersCanBeMadeBelow(const std::string& base, const std::string& relative);

// Makes the folders of `relative` below `base` that are missing, one part
// after the other; never `base` itself. True when all of them are there.
bool MakeFoldersBelow(const std::string& base, const std::string& relative);
