// Opens config.ini the way the job does and faults while it is open, through
// the product's own fault mechanism.
//   config_copy_probe <config.ini> <report file>
// The report holds the path the profile routines are pointed at and whether
// that file was there just before the fault: "there" or "missing".
#include <windows.h>

#include <string>

#include "base/fault.h"
#include "base/platform_win.h"
#include "rules/config_reading.h"
#include "helper_files.h"
#include "probe_faults.h"

namespace {

int Reported(int, const char*) { return 1; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    RecordProgramPath();
    SetRuntimeErrorHandler(Reported);

    const ConfigFile config(argv[1]);
    const bool there = ::GetFileAttributesA(config.ReadPath().c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!WriteTextFile(argv[2], config.ReadPath() + "\r\n" + (there ? "there" : "missing"),
                       FileMode::Replace)) {
        return 3;
    }
    RaiseFaultOfKind("index-high");
    return 0;
}
