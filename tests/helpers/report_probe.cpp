// Raises one run-time fault after the product's own start-up, so that the
// crash reporter handles it as it would in Restore.exe.
//   report_probe <kind> [job]
// kind: index-low, index-high, alloc, bind (raised once the handler is in);
//       before-handler (an index fault before the handler is installed);
//       in-handler (an index fault whose report cannot be made: the reporter
//       itself runs out of memory; always with the job's logging);
//       out-of-memory (memory runs out for real: address space and heap
//       used up before a small block is asked for);
//       set-aside (the desktop link "Tool.lnk" set aside as the writer does
//       before a save, its set-aside path left in set-aside.txt, then an
//       allocation fault).
// "job" switches to the job's logging first (extended header, run directory)
// as the job does at its start; without it the start-up options stay.
// The probe leaves its process id in report_probe.pid.txt, and an exit
// routine that leaves exit-routine.txt if it ever runs.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "app/startup.h"
#include "base/exit_routines.h"
#include "base/fault.h"
#include "base/process_state.h"
#include "base/program_path.h"
#include "diag/log_writer.h"
#include "shell/set_aside_link.h"
#include "desktop_writer.h"
#include "helper_files.h"
#include "probe_faults.h"

namespace {

std::string Beside(const char* name) { return CurrentProgramPath().runDirectory + "\\" + name; }

void MarkExitRoutine() { WriteTextFile(Beside("exit-routine.txt"), "ran\r\n", FileMode::Append); }

// Takes the whole free address space, largest stretches first, down to the
// allocation granularity. What the heap already holds stays usable, so the
// small texts of a fault can still be made; a block the size of the
// executable cannot. (Under Wine, holes of a few hundred KiB left free made
// the message box hang once shown; with none left it works.)
void ReserveAddressSpace()
{
    for (SIZE_T chunk = SIZE_T(1) << 30; chunk >= 64 * 1024; chunk /= 2) {
        while (::VirtualAlloc(nullptr, chunk, MEM_RESERVE, PAGE_NOACCESS) != nullptr) {
        }
    }
}

// Takes every block the C heap can still give, largest first, so that the
// next allocation fails for real.
void ExhaustHeap()
{
    for (std::size_t size = std::size_t(1) << 20; size >= 8; size /= 2) {
        void* volatile block = nullptr;
        do {
            block = std::malloc(size);
        } while (block != nullptr);
    }
}

[[noreturn]] void RaiseFault(const std::string& kind)
{
    RaiseFaultOfKind(kind);
    // An unknown kind: say so through the same mechanism.
    RaisePlatformFault("report_probe: unknown kind " + kind);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc > 1 ? argv[1] : "";
    const bool jobLogging = (argc > 2 && std::string(argv[2]) == "job") || kind == "in-handler";

    StartPlatform();
    RegisterExitRoutine(MarkExitRoutine);
    WriteTextFile(Beside("report_probe.pid.txt"), std::to_string(::GetCurrentProcessId()),
                  FileMode::Replace);
    InitTextCodePage();
    if (kind == "before-handler") RaiseFault("index-low");
    InitDiagnostics();

    if (jobLogging) {
        SetLogOptions();
        EnableLogging();
    }
    if (kind == "in-handler") {
        // Nothing has been logged yet, so the report's header still has to
        // read the whole executable for its digest: that allocation fails.
        ReserveAddressSpace();
        RaiseFault("index-high");
    }
    if (kind == "out-of-memory") {
        // As above, and the heap too: a small block fails now.
        ReserveAddressSpace();
        ExhaustHeap();
        char* block = new char[4096];
        block[0] = 1;
    }
    if (kind == "set-aside") {
        SetAsideLink aside(LinkPathFor("Tool"));
        WriteTextFile(Beside("set-aside.txt"), aside.AsidePath(), FileMode::Replace);
        RaiseFault("alloc");
    }
    RaiseFault(kind);
}
