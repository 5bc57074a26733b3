// What capture reads of this machine: the user's shortcuts with their texts
// in the ANSI code page, the sections a config.ini gives through the
// program's own reading, and, through the same plan Restore.exe writes,
// where a section's links go and what its candidates find.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/text_array.h"
#include "config_tool/capture_plan.h"
#include "rules/config_encoding.h"

// The .lnk files of the user's desktop (with publicDesktop, the all-users
// one too) and with startMenu of the Start menu and the Startup folder; the
// .url files among them, and the unread all-users shortcuts, counted.
FoundLinks ReadCaptureLinks(bool publicDesktop, bool startMenu);

// Programs (.exe) and link files (.lnk) the user hands over, each as a
// desktop shortcut: a link as the shell's link object reads it, a program as
// the plain shortcut to it (no arguments, icon or working folder of its
// own). Other files are left out.
FoundLinks ReadHandedFiles(const std::vector<std::wstring>& paths);

// Every section of the file at `path` with its values, in file order, read
// the way Restore.exe reads config.ini. nullopt when it cannot be read that
// way: a UTF-8 file (`encoding`, as its bytes tell it) whose UTF-16 copy
// could not be made would be read as ANSI, and what it makes would go unseen.
std::optional<std::vector<ConfigSection>> ReadConfigSections(const std::string& path, ConfigEncoding encoding);

// The machine as the shell reports its folders and the fixed drives hold
// their files. Candidates are probed as Restore.exe probes them, standing in
// config.ini's folder: a relative path is looked up from there, whatever the
// current folder, on the fixed drives there were when it was made.
class ShellCaptureMachine final : public CaptureMachine {
public:
    explicit ShellCaptureMachine(const std::string& configPath);

    std::vector<std::string> LinkPathsOf(const ShortcutEntry& entry) const override;
    std::optional<MadeShortcut> FindMade(const ShortcutEntry& entry) const override;

private:
    std::string lookFrom_;
    TextArray drives_;
};
