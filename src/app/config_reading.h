// config.ini read the one way the program reads it: through the ANSI
// private-profile routines, with their buffer sizes and limits. The job and
// the configuration checker both read through here, so that what the checker
// reports is what the job would see.
#pragma once

#include <string>

#include "base/text_array.h"

// The eight values of one section of config.ini.
struct ShortcutEntry {
    std::string Name;
    std::string Path;
    std::string PathIcon;
    std::string PathAlt2;
    std::string PathAlt2Icon;
    std::string PathAlt3;
    std::string PathAlt3Icon;
    std::string Arguments;
};

// The whole list of section names comes in one call; names beyond it, and
// the one it cuts, are not handled.
constexpr unsigned kSectionListBytes = 204800;
// At most 10239 bytes of a value arrive; a longer one is cut.
constexpr unsigned kValueBytes = 10240;

// The file the profile routines are pointed at for config.ini while this
// lives. Today that is config.ini itself.
class ConfigFile {
public:
    explicit ConfigFile(const std::string& configPath) : readPath_(configPath) {}
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    const std::string& ReadPath() const { return readPath_; }

private:
    std::string readPath_;
};

// The section names of the file, in file order; a missing or unreadable file
// gives none.
TextArray ReadSectionNames(const std::string& file);

// One value, at most kValueBytes - 1 bytes; an absent key gives "".
std::string ReadValue(const std::string& file, const std::string& section, const std::string& key);

// The eight keys of a section, read in the order of the fields.
ShortcutEntry ReadShortcutEntry(const std::string& file, const std::string& section);
