// What Restore.exe would make of config.ini on this machine now, decided by
// the code Restore.exe itself runs: the same reading and the same plan of
// each section (drive list, rewrite, existence tests, icon choice, places,
// link paths and refusals). Only looks.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rules/config_encoding.h"
#include "rules/config_reading.h"
#include "rules/section_plan.h"

// What a warning is about. Each code has one meaning of the warning's key
// and detail; a field not named is empty. Texts are in the code page.
enum class WarningCode {
    UnknownKey,         // key: a key Restore.exe does not read, as written;
                        // detail: the known key it is nearest to, or ""
    Wildcard,           // key: a target key (路径...); detail: its value, holding * or ?
    OutsideCodePage,    // key: the key of the line, "" on a section header (or a file
                        // warning's line before any key); detail: the character as
                        // U+XXXX; line; character: the character in UTF-8
    FullwidthBrackets,  // key: the section above the line, "" before any;
                        // detail: the line, which opens with 【; line
    MixedEncoding,      // key: "UTF-8" or "GBK", the encoding of the fewer lines;
                        // detail: their numbers, as "3、7" (the first ten, then "……")
    SectionsCut,        // key: the first section past the list Restore.exe reads;
                        // detail: how many sections it never sees, in digits
    FullwidthEquals,    // key: the whole line, which has ＝ and no =
    DuplicateKey,       // key: the key written again
    MissingName,        // key: 名称
    DuplicateName,      // key: the earlier section writing the same link; detail: that link
    DuplicateSection,   // key: the earlier section of the same name
    NameChanged,        // key: 名称; detail: the link file's name, which differs from it
    IconIndex,          // key: an icon key; detail: its value, ending in ",<number>"
    RelativePath,       // key: a target or icon key; detail: its value, no full path
    ValueCut,           // key: the key whose value passes 10239 bytes
    EncodingUnread,     // the file's encoding is one Restore.exe cannot read
    NoSections,         // the file has no section
    UnknownPlace,       // key: a word of 位置 naming no place; detail: the nearest place word
    StartMenuFolder,    // key: 开始菜单文件夹; detail: its value, which is no plain folder
    StartMenuStartup,   // key: 开始菜单文件夹; detail: its value, naming the Startup folder
    NoFileName,         // key: 名称; detail: its value, which leaves no file name
    FolderNotWritable,  // detail: the folder Restore.exe stands and logs in
    StartupOffSystemDrive,  // key: the system's drive ("C:"); detail: the target of a
                            // section with a Startup link, on another drive
};

struct Warning {
    Warning(WarningCode code_, std::string key_ = {}, std::string detail_ = {}, int line_ = 0,
            std::string character_ = {})
        : code(code_), key(std::move(key_)), detail(std::move(detail_)), line(line_),
          character(std::move(character_))
    {
    }

    WarningCode code;
    std::string key;      // see the code
    std::string detail;   // see the code
    int line = 0;         // the line of config.ini it is about, when one
    std::string character;  // UTF-8: a character the code page cannot hold
};

// Whether the warning means that Restore.exe puts the section's link
// somewhere other than config.ini says: a word of 位置 it does not know (the
// place meant gets no link; with no known word the desktop gets it), or a
// Start-menu folder it does not take (the link goes into Programs itself).
bool ChangesWhereLinkGoes(const Warning& warning);

enum class Outcome { Link, NotFound, NoLink };

// A place whose link a later one writes again in the same run: Restore.exe
// writes the sections in file order, so the later link is the one that stays.
struct ReplacedPlace {
    std::size_t place = 0;      // index into the plan's places
    std::string by;             // the header of the section that writes the link last
    bool bySameSection = false; // written again by a later place of this section
    Place byPlace = Place::Desktop;
};

struct SectionCheck {
    std::string section;
    ShortcutEntry entry;
    SectionPlan plan;        // the very plan Restore.exe writes
    Outcome outcome = Outcome::NotFound;
    std::vector<Warning> warnings;
    std::vector<ReplacedPlace> replaced;   // places whose link a later one replaces

    // The place's replacement, or nullptr when its link stays.
    const ReplacedPlace* ReplacedAt(std::size_t place) const;
    // Found, and a warning changes where its link goes.
    bool LinkGoesElsewhere() const;
};

// Marks every place that makes a link which a later place (of a later
// section, or later in the same section) makes again at the same path, the
// paths compared as Windows compares file names. A link made by no later
// place stays.
void MarkReplacedPlaces(std::vector<SectionCheck>& sections);

struct ConfigCheck {
    std::string configPath;
    std::string readPath;   // the file the profile routines read while checking (for
                            // a UTF-8 config.ini a copy, gone once the check is made)
    ConfigEncoding encoding = ConfigEncoding::Ansi;
    std::vector<SectionCheck> sections;
    std::vector<Warning> fileWarnings;
};

enum class ConfigAccess { Readable, Missing, Unreadable, PathTooLong };

// config.ini from one open and one read: whether it can be read, and its
// bytes (nothing when it is over 16 MiB or the read fails). A path past 259
// characters is one the ANSI file routines, and so Restore.exe, cannot open
// at all.
struct ConfigRead {
    ConfigAccess access = ConfigAccess::Readable;
    std::optional<std::string> bytes;
};
ConfigRead ReadConfigOnce(const std::string& configPath);

// How far a long piece of work is: `done` of `total`.
using WorkProgress = std::function<void(int done, int total)>;

// Every section in file order, as the program would take it standing
// beside config.ini (`configPath`, a full path), and the encoding as the
// program's reading takes it, all from `bytes`, the one read of the file
// (nothing: the profile routines read config.ini itself). Relative paths
// are looked up from config.ini's folder: the current folder plays no part.
// `progress` hears of each section checked.
ConfigCheck CheckConfig(const std::string& configPath, const std::optional<std::string>& bytes,
                        const WorkProgress& progress = {});

// Files beside a missing config.ini that were probably meant to be it: a
// name Explorer shows as "config.ini" when it hides known extensions.
std::vector<std::string> SimilarConfigNames(const std::string& configPath);

// Whether the program reads a file of that encoding.
inline bool ProgramReads(ConfigEncoding encoding) { return encoding != ConfigEncoding::Utf16Be; }
