// A section of config.ini changed or taken out from the window, through the
// same line-preserving edit and safe replace capture writes with.
#pragma once

#include <string>

#include "config_tool/config_rewrite.h"

// Makes the edit, keeps the old file as config.ini.bak, and puts the new
// file in place only when, read back the way Restore.exe reads it, it gives
// every section as before but for the edit. "" when done, else why
// config.ini stayed as it was, in the words capture uses.
std::string ApplySectionEdit(const std::string& configPath, const SectionEdit& edit);
