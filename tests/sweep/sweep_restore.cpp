// Restore.exe's own start-up and job, with the counting seam in front: the
// program the sweep runs once per failable call.
#include <windows.h>

#include "app/startup.h"
#include "seam.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    InstallSweepSeam();
    return ProgramMain();
}
