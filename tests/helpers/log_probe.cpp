// Writes log records through the log writer, with the options named on the
// command line.
//   log_probe <folder: logs|dir> <header: short|ext|off> <count> <message>
//             [logPath|-] [timeText|-] [maxSizeMb]
// "off" leaves logging disabled, as before start-up. Record i of a count
// above 1 gets " #i" after the message, so that interleaved writers can be
// told apart. With LOG_PROBE_GATE naming a folder, the probe first leaves
// ready-<pid> there and waits for a file named go, so that several probes
// begin writing together however long each took to start.
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "base/platform_win.h"
#include "diag/log_writer.h"

namespace {

std::optional<std::string> OptionalArg(int argc, char** argv, int index)
{
    if (index >= argc || std::string(argv[index]) == "-") return std::nullopt;
    return std::string(argv[index]);
}

void WaitAtGate()
{
    char gate[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableA("LOG_PROBE_GATE", gate, sizeof gate);
    if (length == 0 || length >= sizeof gate) return;
    const std::string folder = gate;
    const std::string ready = folder + "\\ready-" + std::to_string(::GetCurrentProcessId());
    ::CloseHandle(::CreateFileA(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    const std::string go = folder + "\\go";
    while (::GetFileAttributesA(go.c_str()) == INVALID_FILE_ATTRIBUTES) ::Sleep(1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) return 2;
    RecordProgramPath();
    StartOle();
    const std::string folder = argv[1], header = argv[2];
    const int count = std::atoi(argv[3]);
    const std::string message = argv[4];
    const auto logPath = OptionalArg(argc, argv, 5);
    const auto timeText = OptionalArg(argc, argv, 6);
    const int maxSizeMb = argc > 7 ? std::atoi(argv[7]) : 0;

    WaitAtGate();
    SetLogOptions(folder == "logs" ? 1 : 0, header == "short");
    if (header != "off") EnableLogging();
    for (int i = 1; i <= count; ++i) {
        std::string line = count > 1 ? message + " #" + std::to_string(i) : message;
        WriteLog(line, std::nullopt, std::nullopt, logPath, timeText, maxSizeMb);
    }
    return 0;
}
