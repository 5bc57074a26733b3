// RestoreConfig's run with a wait of the test's choosing, so that a test sees
// what happens past the bound without sitting out the real one.
//   run_probe <Restore.exe path> <config.ini path> <wait seconds> [--json]
// Exit code: run's own.
#include <cstdlib>

#include "base/platform_win.h"
#include "base/process_state.h"
#include "config_tool/run.h"

int main(int argc, char** argv)
{
    if (argc < 4) return 3;
    RecordProgramPath();
    InitTextCodePage();
    const unsigned long waitSeconds = std::strtoul(argv[3], nullptr, 10);
    return RunRestore(argv[1], argv[2], argc > 4, waitSeconds);
}
