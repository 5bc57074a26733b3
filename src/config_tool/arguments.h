// RestoreConfig's command line.
#pragma once

#include <string>
#include <vector>

enum class ToolCommand { Check, Capture, Run, Help };

struct ToolOptions {
    ToolCommand command = ToolCommand::Check;
    bool json = false;            // check, run: JSON lines instead of text
    bool publicDesktop = false;   // capture: the all-users desktop too
    bool startMenu = false;       // capture: the user's Start menu and Startup folder too
    bool dryRun = false;          // capture: tell what would change, write nothing
    std::string configPath;       // empty: config.ini beside the program
    std::string error;            // not empty: the arguments make no sense
};

// Exit codes: all well; done, but something needs the user's attention;
// could not do its work.
constexpr int kExitClean = 0;
constexpr int kExitAttention = 1;
constexpr int kExitFailed = 2;

// The arguments after the program's name: at most one command (check by
// default), then its options, --config PATH anywhere.
ToolOptions ParseArguments(const std::vector<std::string>& args);
