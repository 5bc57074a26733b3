// What only config.ini's own lines show, since the profile routines never
// list them: characters the code page cannot hold, and lines that look like
// section headers but are not. Works on the bytes of one read, whatever
// they hold: a file cut short or not of the encoding it is told to be
// gives fewer findings, never a fault.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config_tool/section_check.h"

struct LineFinding {
    std::string section;   // the section the line is in (as the code page gives it)
    Warning warning;
};

// The file's text as the encoding it is told to be gives it; a mark the
// bytes are too short to hold is simply not there.
std::wstring DecodedText(std::string_view bytes, ConfigEncoding encoding);

// Walks the file's lines as the profile routines take them: a line opening
// with '[' starts a section, ';' a comment, and the rest are keys.
std::vector<LineFinding> ScanLines(std::string_view bytes, ConfigEncoding encoding);

// "3、7、9": the first ten line numbers, then "……".
std::string LineList(const std::vector<int>& lines);
