// How a configured path is moved onto another drive.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The drive text (such as C:) in place of the path's first two bytes,
// whatever they are; a path shorter than two bytes gives the drive alone.
std::string PathOnDrive(std::string_view drive, std::string_view path);

// A candidate with nothing after its first two bytes names no file: trying it
// would test a bare drive, which Windows reads as that drive's current folder.
bool NamesNothingOnDrive(std::string_view candidatePath);

// A full path on a drive: a letter, a colon and a backslash.
bool IsDrivePath(std::string_view path);

// An icon path that begins with a drive (a letter and a colon) moved to the
// given drive letter; any other icon path comes back as it is.
std::string IconOnDrive(std::string_view iconPath, char driveLetter);

// A drive-rooted path in 参数 and the same path on the found drive.
struct MovedArgumentPath {
    std::string from;
    std::string to;
};

struct ArgumentsOnNewDrive {
    std::string arguments;                 // as the link gets them
    std::vector<MovedArgumentPath> moved;  // in the order they stand
};

// Whether a file or folder is at the path.
using IsPathThere = std::function<bool(const std::string& path)>;

// The folder a drive-rooted path is in: D:\a for D:\a\b, with or without a
// trailing backslash (which names the same folder); a drive's root is its own.
std::string FolderOfDrivePath(std::string_view path);

// 参数 with each drive-rooted path (a letter, a colon, a backslash) on
// `configuredLetter` moved to `foundLetter`, the way a candidate found on
// another drive takes its icon along. A path is taken where it starts the
// arguments or follows a blank, a quote or '='; after a quote it runs to
// the closing quote (or the end), else to the next blank. It moves only when
// neither it nor its folder is there as written and one of them is there on
// the found drive. Every other byte stays; two-byte characters are never split.
ArgumentsOnNewDrive ArgumentsOnDrive(std::string_view arguments, char configuredLetter,
                                     char foundLetter, const IsPathThere& exists);

// The path Windows takes `path` for in a process whose current folder is
// `folder` (a full path; a bare drive such as D: is its root): a relative
// path below the folder, one from a root (\\x) on the folder's drive or
// share, one relative to a drive (E:x) in the folder itself on the folder's
// own drive and in that drive's root on any other. A full path (a drive and
// a separator, or two separators) comes back as it is, and so does every
// path when `folder` is empty: then the current folder decides. Either slash
// separates. Restore.exe looks its relative paths up from its run directory;
// this lets a report look them up from there without entering it.
std::string PathSeenFrom(std::string_view folder, std::string_view path);
