// capture: config.ini sections from the shortcuts already on the desktop.
#pragma once

#include <string>

// Appends a section for every desktop shortcut that config.ini does not make
// yet (the all-users desktop too with publicDesktop; the user's Start menu
// and Startup folder too with startMenu, and then each section names its
// places), prints what it added and skipped, and returns the exit code.
int RunCapture(const std::string& configPath, bool publicDesktop, bool startMenu);
