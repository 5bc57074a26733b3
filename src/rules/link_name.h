// The name of a section's link file: what 名称 becomes in a place's folder,
// what a person who wrote it expects to see there, and the 名称 that gives
// back a link file found on disk. Restore.exe names its links here; check
// holds them against 名称, and capture turns link files back into 名称.
#pragma once

#include <string>
#include <string_view>

// ".lnk" added unless the name holds it already, anywhere and in any letter
// case: "Foo 2.0.lnk" and "a.LNK.bak" stay as they are.
std::string WithLinkExtension(std::string name);

// The name without a trailing ".lnk" in any letter case.
std::string WithoutLinkExtension(std::string fileName);

// The file name a link path ends in: everything after its last backslash
// (one that is a character of its own), or the whole path.
std::string LinkFileNameOf(std::string_view linkPath);

// Whether the link file at linkPath carries 名称 as it was written: the
// name with ".lnk" unless it ends in it, ASCII letters in either case. A
// dot, a slash, a backslash or a colon in 名称 costs part of it.
bool LinkKeepsName(std::string_view name, std::string_view linkPath);

// Whether linkPath is a file of its own directly inside `folder` (which ends
// in a backslash), with a name: no backslash, slash or colon after the
// folder (a colon would name a stream of another file), and something else
// than blanks and dots before ".lnk". A 名称 that is empty, "." or "..",
// blanks and dots only, or ends in a backslash, a slash or a colon gives no
// such link.
bool LinkStaysInFolder(std::string_view folder, std::string_view linkPath);

// The 名称 that gives back a link file's name: the name without ".lnk",
// which keeps its ".lnk" when the name holds a dot (else the part after the
// dot would be taken for an extension and go).
std::string NameGivingLinkFile(const std::string& linkFileName);

// Windows build only (the shell splits the name):

// The path's last component as the shell splits it, without its
// extension; empty when that component ends in a backslash.
std::string FileNameWithoutExtension(const std::string& path);

// The .lnk file a shortcut named `shortcutName` gets in `folder` (which ends
// in a backslash): the name read as a path below the folder, its last
// component without its extension, then WithLinkExtension. "Tool 1.5" gives
// "Tool 1.lnk", "a\b" gives "b.lnk", "Tool.lnk" gives "Tool.lnk".
std::string LinkPathIn(const std::string& folder, const std::string& shortcutName);
