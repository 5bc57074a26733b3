// RestoreConfig.exe's own entry, with the counting seam in front. The entry
// is taken from its source under another name, so that this program runs
// every line RestoreConfig.exe runs, its command line included.
#define main RestoreConfigMain
#include "config_tool/main.cpp"
#undef main

#include "seam.h"

int main(int argc, char** argv)
{
    InstallSweepSeam();
    const int code = RestoreConfigMain(argc, argv);
    FinishSweepRecord(code);
    return code;
}
