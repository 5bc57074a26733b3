// What Restore.exe would make of config.ini on this machine now, decided by
// the code Restore.exe itself runs: the same reading, drive list, rewrite,
// existence tests, icon choice, link path and refusals. Only looks.
#pragma once

#include <string>
#include <vector>

#include "rules/candidate.h"
#include "rules/config_encoding.h"
#include "rules/config_reading.h"
#include "shell/shortcut_writer.h"

struct Warning {
    std::string code;     // short and stable, for JSON
    std::string key;      // the key or section it is about, when there is one
    std::string detail;   // more for people, when there is more
};

struct CandidateCheck {
    int number = 0;             // 1, 2 or 3
    std::string key;            // 路径, 路径备用2, 路径备用3
    std::string path;
    std::string icon;
    bool namesNothing = false;  // empty or only a drive: not tried at all
    CandidateFinding finding;
};

enum class Outcome { Link, NotFound, NoLink };

struct SectionCheck {
    std::string section;
    ShortcutEntry entry;
    std::string linkPath;                  // what the name gives, found or not
    std::vector<CandidateCheck> candidates;  // those tried, in order
    Outcome outcome = Outcome::NotFound;
    ShortcutPlan plan;                     // when a candidate is found
    LinkRefusal refusal = LinkRefusal::None;
    std::vector<Warning> warnings;

    const CandidateCheck* Found() const;
};

struct ConfigCheck {
    std::string configPath;
    std::string readPath;
    ConfigEncoding encoding = ConfigEncoding::Ansi;
    std::vector<SectionCheck> sections;
    std::vector<Warning> fileWarnings;
};

enum class ConfigAccess { Readable, Missing, Unreadable };

// Whether config.ini can be opened for reading.
ConfigAccess ConfigAccessOf(const std::string& configPath);

// Every section in file order, as the program would take it, and the
// encoding as the program's reading takes it.
ConfigCheck CheckConfig(const std::string& configPath);

// Whether the program reads a file of that encoding.
bool ProgramReads(ConfigEncoding encoding);
