#include "base/platform_win.h"

#include <windows.h>
#include <ole2.h>

#include "base/bound_routine.h"
#include "base/exit_routines.h"
#include "base/fault.h"
#include "base/program_path.h"
#include "base/win_handles.h"

namespace {

bool g_oleStarted = false;

// A message box loads the common controls its manifest asks for (version 6)
// when it first draws its buttons. Once memory has run out there would be no
// room to map them and the box would not appear at all, so room for them is
// kept from the start and given back just before a box is shown. (Loading
// them at the start instead made every link dearer: their window hooks slow
// the window each COM apartment makes.)
constexpr SIZE_T kBoxAddressSpace = 32 * 1024 * 1024;
void* g_boxAddressSpace = nullptr;

BOOL CALLBACK DestroyOneWindow(HWND window, LPARAM)
{
    ::DestroyWindow(window);
    return TRUE;
}

}  // namespace

bool StartOle()
{
    g_oleStarted = SUCCEEDED(::OleInitialize(nullptr));
    return g_oleStarted;
}

void KeepBoxAddressSpace()
{
    if (g_boxAddressSpace == nullptr) {
        g_boxAddressSpace = ::VirtualAlloc(nullptr, kBoxAddressSpace, MEM_RESERVE, PAGE_NOACCESS);
    }
}

void ReleaseBoxAddressSpace()
{
    if (g_boxAddressSpace != nullptr) ::VirtualFree(g_boxAddressSpace, 0, MEM_RELEASE);
    g_boxAddressSpace = nullptr;
}

void RecordProgramPath()
{
    char buffer[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    SetCurrentProgramPath(SplitProgramPath(std::string(buffer, length)));
}

bool PathExists(const std::string& path)
{
    if (path.empty()) return false;
    WIN32_FIND_DATAA found;
    FindHandle search(::FindFirstFileA(path.c_str(), &found));
    return search.IsValid();
}

void ShowMechanismFaultBox(const char* text)
{
    ReleaseBoxAddressSpace();
    ::MessageBoxA(nullptr, text, "运行时错误", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

void ReleasePlatform()
{
    ::EnumThreadWindows(::GetCurrentThreadId(), DestroyOneWindow, 0);
    UnloadBoundLibraries();
    if (g_oleStarted) {
        g_oleStarted = false;
        ::OleUninitialize();
    }
}

void TerminateProgram(int exitCode) { ::ExitProcess(static_cast<UINT>(exitCode)); }
