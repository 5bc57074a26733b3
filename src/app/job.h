// The whole work of a run: every section of config.ini beside the program
// becomes one desktop shortcut when one of its candidates is found.
#pragma once

// Logs beside the program with the extended header, reads config.ini, tries
// each section's candidates in order until one is found, refreshes the
// desktop and ends the program with exit code 0.
[[noreturn]] void RunShortcutJob();

// Tells the shell that associations changed and starts the per-user
// settings refresh, without waiting for it to finish.
void RefreshDesktop();
