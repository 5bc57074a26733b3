// capture: config.ini sections from the shortcuts already on the desktop.
#pragma once

#include <string>

struct CaptureOptions {
    bool publicDesktop = false;   // the all-users desktop too
    bool startMenu = false;       // the user's Start menu and Startup folder too; sections name their places
    bool dryRun = false;          // tell what would change, write nothing
};

// Appends a section for every desktop shortcut that config.ini does not make
// yet, brings up to date a section that makes one of them but no longer what
// the shortcut is (config.ini.bak keeps the file as it was), prints what it
// added, changed and skipped, and returns the exit code.
int RunCapture(const std::string& configPath, const CaptureOptions& options);
