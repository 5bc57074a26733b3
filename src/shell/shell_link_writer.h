// Writes a shortcut through the shell's own link object (IShellLinkW with
// IPersistFile): the way links are still made on a machine where the script
// host's shell object cannot be created (unregistered by a hardening guide,
// or the script host removed).
#pragma once

#include "shell/shortcut_writer.h"

// Makes the link the plan describes, with the values the shell object would
// have stored: the icon location split into file and index, the hotkey text
// read into its key code. An empty icon location or hotkey gives none. A
// refused target makes no link; any other refused value is left out, and
// the link is still saved. True only when the link was saved. The old link
// is the caller's care.
bool SaveThroughShellLink(const ShortcutPlan& plan);
