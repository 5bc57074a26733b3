// What Restore.exe would make of config.ini on this machine now, decided by
// the code Restore.exe itself runs: the same reading and the same plan of
// each section (drive list, rewrite, existence tests, icon choice, places,
// link paths and refusals). Only looks.
#pragma once

#include <string>
#include <vector>

#include "rules/config_encoding.h"
#include "rules/config_reading.h"
#include "rules/section_plan.h"

struct Warning {
    std::string code;     // short and stable, for JSON
    std::string key;      // the key or section it is about, when there is one
    std::string detail;   // more for people, when there is more
};

enum class Outcome { Link, NotFound, NoLink };

struct SectionCheck {
    std::string section;
    ShortcutEntry entry;
    SectionPlan plan;        // the very plan Restore.exe writes
    Outcome outcome = Outcome::NotFound;
    std::vector<Warning> warnings;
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
