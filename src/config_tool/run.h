// run: Restore.exe beside this program, started and waited for, then every
// link its plan predicted read back to tell what really came back.
#pragma once

#include <string>

// How long run waits for Restore.exe before it reports and leaves it running.
constexpr unsigned long kRestoreWaitSeconds = 180;

// Plans as check does, runs `restorePath` (Restore.exe, config.ini beside it)
// and waits up to `waitSeconds`, then reports per section and place (text,
// or JSON lines with json) -> the exit code: 0 every predicted link made,
// 1 Restore.exe ran but something did not come back, 2 it could not run,
// ran past the wait, or ended with a fault.
int RunRestore(const std::string& restorePath, const std::string& configPath, bool json,
               unsigned long waitSeconds = kRestoreWaitSeconds);
