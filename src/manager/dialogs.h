// The manager's dialogs: top-level windows of their own with ordinary
// controls, laid out in dialog units of the shell's dialog font.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "rules/config_keys.h"

// Shows what a write would do (capture's own report of a dry run) and asks
// to go ahead; `canWrite` false leaves only a way to close it. true: write.
bool ConfirmPreview(HWND owner, const std::string& title, const std::vector<std::string>& lines, bool canWrite);

// Lets the user tick the section's places and name its Start-menu folder;
// true with `entry` changed when they confirmed.
bool EditPlaces(HWND owner, const std::string& section, ShortcutEntry& entry);
