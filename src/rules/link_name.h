// Where a section's shortcut goes: the link name the writer is handed.
#pragma once

#include <string>

// The link name the writer gets for a shortcut: the desktop directory (as
// the shell's ANSI call gives it, with a trailing backslash) and the name.
std::string ShortcutLinkName(const std::string& shortcutName);
