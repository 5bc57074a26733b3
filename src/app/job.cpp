#include "app/job.h"

#include <windows.h>
#include <shlobj.h>

#include "app/config_reading.h"
#include "app/globals.h"
#include "app/probe.h"
#include "base/exit_routines.h"
#include "base/program_path.h"
#include "base/routine_ids.h"
#include "base/shell_routines.h"
#include "base/text.h"
#include "base/win_handles.h"
#include "diag/log_writer.h"
#include "shell/set_aside_link.h"

namespace {

void RestoreEntry(const ShortcutEntry& entry)
{
    for (const EntryCandidate& candidate : CandidatesOf(entry)) {
        if (ProbeCandidate(entry.Name, candidate.path, entry.Arguments, candidate.icon) != 0) return;
    }
}

}  // namespace

void RunShortcutJob()
{
    SetLogOptions();
    EnableLogging();
    ConfigPath = ConfigPathIn(CurrentProgramPath().runDirectory);
    {
        const ConfigFile config(ConfigPath);
        SectionNames = ReadSectionNames(config.ReadPath());

        const int count = SectionNames.Count();
        for (int i = 1; i <= count; ++i) {
            RestoreEntry(
                ReadShortcutEntry(config.ReadPath(), SectionNames.At(i, kRoutineRunShortcutJob)));
        }
    }

    DeleteLeftoverOldLinks();
    RefreshDesktop();
    EndProgram(0);
}

std::string ConfigPathIn(const std::string& runDirectory) { return runDirectory + "\\config.ini"; }

std::array<EntryCandidate, 3> CandidatesOf(const ShortcutEntry& entry)
{
    return {{{entry.Path, entry.PathIcon},
             {entry.PathAlt2, entry.PathAlt2Icon},
             {entry.PathAlt3, entry.PathAlt3Icon}}};
}

namespace {

// A program in the system folder, by its full path; empty when the system
// folder cannot be had.
std::string SystemProgramPath(const char* fileName)
{
    char folder[MAX_PATH + 1] = {};
    const UINT length = ::GetSystemDirectoryA(folder, sizeof folder);
    if (length == 0 || length >= sizeof folder) return {};
    std::string path(folder, length);
    if (!text::EndsWithCharacter(path, '\\')) path += '\\';
    return path + fileName;
}

}  // namespace

void RefreshDesktop()
{
    bound::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);

    // The system's own rundll32.exe, named in full: a search for the bare
    // name looks in this program's folder first, so a RunDll32.exe dropped
    // beside it (a download folder, a shared stick) would run in its place.
    const std::string program = SystemProgramPath("rundll32.exe");
    if (program.empty()) return;

    // CreateProcessA may write into the command line, so it gets a copy.
    char commandLine[] = "RunDll32.exe USER32.DLL,UpdatePerUserSystemParameters";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started = {};
    if (!::CreateProcessA(program.c_str(), commandLine, nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &started)) {
        return;
    }
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
    ::WaitForInputIdle(process.Get(), 1000);
}
