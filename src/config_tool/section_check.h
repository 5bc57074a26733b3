// What Restore.exe would make of config.ini on this machine now, decided by
// the code Restore.exe itself runs: the same reading and the same plan of
// each section (drive list, rewrite, existence tests, icon choice, places,
// link paths and refusals). Only looks.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "rules/config_encoding.h"
#include "rules/config_reading.h"
#include "rules/section_plan.h"

struct Warning {
    Warning(std::string code_, std::string key_ = {}, std::string detail_ = {}, int line_ = 0,
            std::string character_ = {})
        : code(std::move(code_)), key(std::move(key_)), detail(std::move(detail_)), line(line_),
          character(std::move(character_))
    {
    }

    std::string code;     // short and stable, for JSON
    std::string key;      // the key or section it is about, when there is one
    std::string detail;   // more for people, when there is more
    int line = 0;         // the line of config.ini it is about, when one
    std::string character;  // UTF-8: a character the code page cannot hold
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

enum class ConfigAccess { Readable, Missing, Unreadable, PathTooLong };

// Whether config.ini can be opened for reading. A path past 259 characters
// is one the ANSI file routines, and so Restore.exe, cannot open at all.
ConfigAccess ConfigAccessOf(const std::string& configPath);

// Every section in file order, as the program would take it, and the
// encoding as the program's reading takes it.
ConfigCheck CheckConfig(const std::string& configPath);

// Files beside a missing config.ini that were probably meant to be it: a
// name Explorer shows as "config.ini" when it hides known extensions.
std::vector<std::string> SimilarConfigNames(const std::string& configPath);

// Whether the program reads a file of that encoding.
bool ProgramReads(ConfigEncoding encoding);
