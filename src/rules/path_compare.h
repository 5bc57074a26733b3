// When two paths are the same path. Two rules, for two kinds of text:
//
// - Paths that configuration holds and what its sections make, compared
//   with each other as code page bytes (capture: does a section still make
//   what a link on disk holds?). Only ASCII letters are folded, since a byte
//   inside a two-byte character is no letter, and one trailing backslash is
//   ignored, a drive root's too, as a person writing a folder may or may not
//   end it with one.
//
// - A path the shell read back from a saved link against the one the writer
//   was handed (run: is the link what Restore.exe was to make?). The shell
//   stores what it was given or what the file system answered, in UTF-16,
//   and the file system takes every letter in either case, so the letters
//   are compared as Windows upper-cases them; a drive root keeps its
//   backslash there, since "E:" alone is that drive's current folder.
#pragma once

#include <string>
#include <string_view>

bool SameConfigPath(std::string_view a, std::string_view b);

// Windows build only (Windows' own letter case).
bool SameFileSystemPath(std::wstring_view a, std::wstring_view b);
