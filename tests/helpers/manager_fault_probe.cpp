// Raises one run-time fault after RestoreManager.exe's own start-up, while a
// window's message loop runs, so that the crash reporter handles it as it
// would in the manager.
//   manager_fault_probe <kind> <ui|worker>
// kind: index-low, index-high, alloc, bind. "ui" raises it in the window's
// procedure, as a button's handler would; "worker" hands it to the manager's
// worker thread, as a model's fault would come, while the window's thread
// goes on taking messages.
// The probe leaves its process id in manager_fault_probe.pid.txt, and an
// exit routine that leaves exit-routine.txt if it ever runs.
#include <windows.h>

#include <string>

#include "base/exit_routines.h"
#include "base/fault.h"
#include "base/program_path.h"
#include "base/win_handles.h"
#include "manager/startup.h"
#include "manager/worker.h"
#include "helper_files.h"
#include "probe_faults.h"

namespace {

constexpr wchar_t kWindowClass[] = L"ManagerFaultProbe";
constexpr UINT kRaise = WM_APP + 1;

std::string g_kind;
bool g_onWorker = false;
Worker g_worker;

std::string Beside(const char* name) { return CurrentProgramPath().runDirectory + "\\" + name; }

void MarkExitRoutine() { WriteTextFile(Beside("exit-routine.txt"), "ran\r\n", FileMode::Append); }

[[noreturn]] void RaiseFault(const std::string& kind)
{
    RaiseFaultOfKind(kind);
    // An unknown kind: say so through the same mechanism.
    RaisePlatformFault("manager_fault_probe: unknown kind " + kind);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kRaise) return ::DefWindowProcW(window, message, wParam, lParam);
    if (!g_onWorker) RaiseFault(g_kind);
    if (!g_worker.Start([] { RaiseFault(g_kind); })) RaisePlatformFault("manager_fault_probe: no worker");
    return 0;
}

HWND CreateProbeWindow()
{
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    if (::RegisterClassW(&windowClass) == 0) return nullptr;
    return ::CreateWindowExW(0, kWindowClass, L"manager_fault_probe", WS_OVERLAPPEDWINDOW, 50, 50, 380,
                             250, nullptr, nullptr, instance, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    g_kind = argc > 1 ? argv[1] : "";
    g_onWorker = argc > 2 && std::string(argv[2]) == "worker";

    StartManager();
    const ComScope com;
    RegisterExitRoutine(MarkExitRoutine);
    WriteTextFile(Beside("manager_fault_probe.pid.txt"), std::to_string(::GetCurrentProcessId()),
                  FileMode::Replace);

    const HWND window = CreateProbeWindow();
    if (window == nullptr) RaiseWindowFault(1, "ManagerFaultProbe");
    ::ShowWindow(window, SW_SHOWNORMAL);
    // The fault comes from the loop, as every fault of the window does.
    ::PostMessageW(window, kRaise, 0, 0);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}
