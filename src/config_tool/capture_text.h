// The text of config.ini's sections as capture writes and edits it, built
// without Windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/config_keys.h"

// The value as it must stand after "key=" so that the profile routines give
// it back unchanged: they trim blanks around a value and drop one pair of
// matching quotes around it, so such a value gets one more pair of double
// quotes.
std::string QuoteForProfile(const std::string& value);

// A value no line of config.ini can carry: line breaks or NUL.
bool FitsOnOneLine(std::string_view value);

// A section header not yet in `taken` (compared ignoring ASCII case):
// the base itself, else "base 2", "base 3"...; brackets and outer blanks go.
std::string UniqueSectionName(const std::string& base, const std::vector<std::string>& taken);

// A section of config.ini: its header's name and the values it gives. Capture
// holds what a shortcut would become, what a section makes and what it is
// brought up to date to in this one shape.
struct ConfigSection {
    std::string name;
    ShortcutEntry values;
};

// The section as CR LF lines, its keys in the order the job reads them;
// keys without a value are left out.
std::string SectionText(const ConfigSection& section);

// A section's lines among config.ini's lines (texts without their line
// breaks): [first, end), its header and every line up to the next header.
struct LineRange {
    std::size_t first = 0;
    std::size_t end = 0;
};

// The lines of the first section whose header names `section` (ASCII letters
// in either case), the one the profile routines read; nullopt when no header
// names it. A header is a line whose first character after blanks is "[",
// its name up to the last "]"; a name with blanks inside the brackets is
// taken as written, else with them trimmed.
std::optional<LineRange> FindSectionLines(const std::vector<std::string>& lines,
                                          std::string_view section);

// One key of a section set to a new value; an empty value takes the key out.
struct KeyChange {
    std::string key;
    std::string value;
};

// A line of a rewritten section: an original line kept byte for byte, or a
// new one.
struct EditedLine {
    static constexpr std::size_t kNew = static_cast<std::size_t>(-1);
    std::size_t original = kNew;   // index into the file's lines
    std::string text;              // a new line's text, without its break
};

// The section's lines with each change made: the first line of a changed key
// (the one the profile routines read) gets the new value or goes; a key the
// section lacks is put after the last line of a key that comes before it in
// config_key::kAll, else after the header. Every other line stays as it was.
std::vector<EditedLine> EditSectionLines(const std::vector<std::string>& lines, LineRange range,
                                         const std::vector<KeyChange>& changes);

// Why a link's icon cannot come back as it is: Restore.exe hands the shell
// the file alone, which shows its first icon. A link's index counts the
// file's icons from 0; a negative one names an icon resource by its id.
std::string IconIndexWarning(const std::string& iconFile, int index);

// The value the profile routines give for `key` in the section's lines: the
// first line of that key, after its "=", blanks trimmed and one pair of
// matching quotes dropped; "" when no line names it.
std::string SectionValue(const std::vector<std::string>& lines, LineRange range, std::string_view key);
