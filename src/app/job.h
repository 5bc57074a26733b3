// The whole work of a run: every section of config.ini beside the program
// becomes one desktop shortcut when one of its candidates is found.
#pragma once

#include <array>
#include <string>

#include "app/config_reading.h"

// config.ini in the program's folder (for a drive's root, the bare drive).
std::string ConfigPathIn(const std::string& runDirectory);

// One candidate of an entry: a target path and the icon that goes with it.
struct EntryCandidate {
    const std::string& path;
    const std::string& icon;
};

// The entry's candidates in the order they are tried; the first one found
// ends the section and the later ones are not looked at.
std::array<EntryCandidate, 3> CandidatesOf(const ShortcutEntry& entry);

// Logs beside the program with the extended header, reads config.ini, tries
// each section's candidates in order until one is found, refreshes the
// desktop and ends the program with exit code 0.
[[noreturn]] void RunShortcutJob();

// Tells the shell that associations changed and starts the per-user
// settings refresh, without waiting for it to finish.
void RefreshDesktop();
