// check: what Restore.exe would do with config.ini on this machine now.
#pragma once

#include <string>

// Prints the report (text, or JSON lines with json) and returns the exit
// code. Reads only: no link, log, folder or file is written.
int RunCheck(const std::string& configPath, bool json);
