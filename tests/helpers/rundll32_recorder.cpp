// Stands in for RunDll32.exe: appends its command line and the show state it
// was started with to RunDll32.calls.txt beside itself, one line per start:
// the command line, a tab, the start-up flags, a tab, the show state.
//
// Built a second time as a window program that stays up for LINGER_MS after
// its line: it never asks for input, so whoever waits for it to become idle
// waits in vain. It then appends "ended" to the same file.
#include <windows.h>

#include <string>

#include "base/platform_win.h"
#include "base/program_path.h"
#include "base/win_handles.h"

int main()
{
    RecordProgramPath();
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    ::GetStartupInfoA(&startup);

    std::string line = ::GetCommandLineA();
    line += "\t" + std::to_string(startup.dwFlags);
    line += "\t" + std::to_string(startup.wShowWindow) + "\r\n";

    // Held open for the whole stay, so the end is written to this file even
    // if its folder is mapped elsewhere meanwhile.
    const std::string record = CurrentProgramPath().runDirectory + "\\RunDll32.calls.txt";
    UniqueHandle file(::CreateFileA(record.c_str(), FILE_APPEND_DATA,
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
    return 0;
}
