#include "app/job.h"

#include <windows.h>
#include <shlobj.h>

#include "app/globals.h"
#include "app/probe.h"
#include "base/exit_routines.h"
#include "base/program_path.h"
#include "base/routine_ids.h"
#include "base/shell_routines.h"
#include "base/system_folder.h"
#include "base/win_handles.h"
#include "diag/log_writer.h"
#include "rules/config_reading.h"
#include "rules/place_folder.h"
#include "rules/section_plan.h"
#include "shell/set_aside_link.h"
#include "shell/shortcut_writer.h"

namespace {

// The folders below a place's folder, then the link in them. Folders made
// for a link that is then not written go again, when nothing else is in them.
void WritePlaceLink(const PlacePlan& place)
{
    MadeFolders made;
    if (MakeFoldersBelow(place.folder, place.madeBelow, made) == FolderWay::Clear &&
        WriteShortcut(place.writer)) {
        return;
    }
    RemoveMadeFolders(made);
}

// The section's candidates are probed in order, logging the one found; then
// its shortcut goes into each place in turn. A place whose link cannot be
// made keeps whatever it had and does not stop the others.
void RestoreEntry(const ShortcutEntry& entry)
{
    const SectionPlan plan = PlanSection(entry, ProbeCandidate, PlanUse::Write);
    for (const PlacePlan& place : plan.places) {
        if (place.MakesLink()) WritePlaceLink(place);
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

void RefreshDesktop()
{
    bound::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);

    // The system's own rundll32.exe, named in full: a search for the bare
    // name looks in this program's folder first, so a RunDll32.exe dropped
    // beside it (a download folder, a shared stick) would run in its place.
    // It starts in the system folder too, so that nothing it loads by name
    // comes from whatever folder this program was started in.
    const std::string folder = SystemFolder();
    if (folder.empty()) return;
    const std::string program = SystemFolderFile("rundll32.exe");

    // CreateProcessA may write into the command line, so it gets a copy.
    char commandLine[] = "RunDll32.exe USER32.DLL,UpdatePerUserSystemParameters";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started = {};
    if (!::CreateProcessA(program.c_str(), commandLine, nullptr, nullptr, FALSE, 0, nullptr,
                          folder.c_str(), &startup, &started)) {
        return;
    }
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
    ::WaitForInputIdle(process.Get(), 1000);
}
