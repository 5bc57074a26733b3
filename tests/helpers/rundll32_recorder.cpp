// Stands in for rundll32.exe: appends its command line, the show state it was
// started with and its own path to a record, one line per start: the command
// line, a tab, the start-up flags, a tab, the show state, a tab, the path
// this program was started from, a tab, the current folder it was given. The record is the file named by
// RUNDLL32_RECORD (a test sets it for the program it starts, whose children
// inherit it), else RunDll32.calls.txt beside this program. It ends with the
// exit code named by RUNDLL32_EXIT (a batch file's test sets it), else 0.
//
// Built a second time as a window program that stays up for LINGER_MS after
// its line: it never asks for input, so whoever waits for it to become idle
// waits in vain. It then appends "ended" to the same file.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "base/platform_win.h"
#include "base/program_path.h"
#include "base/win_handles.h"

namespace {

std::string RecordPath()
{
    char named[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableA("RUNDLL32_RECORD", named, sizeof named);
    if (length > 0 && length < sizeof named) return named;
    return CurrentProgramPath().runDirectory + "\\RunDll32.calls.txt";
}

int ExitCode()
{
    char named[16] = {};
    const DWORD length = ::GetEnvironmentVariableA("RUNDLL32_EXIT", named, sizeof named);
    return length > 0 && length < sizeof named ? std::atoi(named) : 0;
}

}  // namespace

int main()
{
    RecordProgramPath();
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    ::GetStartupInfoA(&startup);
    char self[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, self, sizeof self);

    std::string line = ::GetCommandLineA();
    line += "\t" + std::to_string(startup.dwFlags);
    line += "\t" + std::to_string(startup.wShowWindow);
    char current[MAX_PATH] = {};
    ::GetCurrentDirectoryA(sizeof current, current);
    line += std::string("\t") + self + "\t" + current + "\r\n";

    // Held open for the whole stay, so the end is written to this file even
    // if its folder is mapped elsewhere meanwhile.
    UniqueHandle file(::CreateFileA(RecordPath().c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !::WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written,
                              nullptr)) {
        return 1;
    }
#ifdef LINGER_MS
    ::Sleep(LINGER_MS);
    ::WriteFile(file.Get(), "ended\r\n", 7, &written, nullptr);
#endif
    return ExitCode();
}
