/*
 * Turns the machine's shortcuts, or the files handed over, into CaptureLink records whose texts
 * are converted to the ANSI code page, each noting whether its texts had an exact form there.
 * ReadCaptureLinks and ReadHandedFiles both pass DesktopLink values through CaptureLinkOf.
 * ReadConfigSections lists section names and reads each entry from the path ConfigFile gives, but
 * refuses a UTF-8 file that has no readable copy. ShellCaptureMachine runs PlanSection in two
 * ways: without probing to get link paths, or with FindCandidateFrom rooted at config.ini's run
 * directory and the fixed drives taken at construction.
 */
#include "config_tool/capture_reading.h"

#include <windows.h>

#include "base/program_path.h"
#include "base/routine_ids.h"
#include "base/text_array.h"
#include "base/text_convert.h"
#include "config_tool/desktop_links.h"
#include "rules/candidate.h"
#include "rules/config_reading.h"
#include "rules/section_plan.h"

namespace {

// The text in the ANSI code page, the one the profile routines hand the
// program; false when a character has no form of its own there (`ansi` then
// holds the code page's stand-ins, for telling it).
bool ToAnsi(const std::wstring& wide, std::string& ansi)
{
    // When no exact form exists, WideToText still fills `ansi`, so the caller always has some text
    // to show.
    std::optional<std::string> exact = ExactAnsiText(wide);
    ansi = exact ? std::move(*exact) : WideToText(wide.c_str());
    return exact.has_value();
}

CaptureLink CaptureLinkOf(const DesktopLink& link)
{
    CaptureLink found;
    found.place = link.place;
    found.nameFits = ToAnsi(link.fileName, found.fileName);
    // Told as it is: the name has no ANSI form to tell.
    if (!found.nameFits) found.fileName = WideToUtf8(link.fileName);
    found.loaded = link.loaded;
    found.advertised = link.advertised;
    // A link with no target path counts as a shell item.
    found.shellItem = link.target.empty();
    // The && stops at the first text that does not fit, so the later fields hold converted text
    // only when textsFit is true.
    found.textsFit = ToAnsi(link.target, found.target) && ToAnsi(link.arguments, found.arguments) &&
                     ToAnsi(link.iconPath, found.iconPath) && ToAnsi(link.folderBelow, found.folderBelow);
    found.iconIndex = link.iconIndex;
    // Its result is dropped, so the working folder never counts toward textsFit.
    ToAnsi(link.workingDirectory, found.workingDirectory);
    found.installedProgram = link.place != Place::Desktop && IsInstalledProgramPath(link.target);
    // A desktop link is restored under the user's desktop folder by its file name, even one read
    // from the all-users desktop; every other link keeps its own path.
    ToAnsi(link.place == Place::Desktop ? UserDesktopFolder() + link.fileName : link.path, found.restoredPath);
    return found;
}

bool HasExtension(const std::wstring& path, const wchar_t* extension)
{
    // The last dot must follow the last separator, so "C:\a.b\file" has no extension; lstrcmpiW
    // ignores case, so ".LNK" matches ".lnk".
    const std::size_t dot = path.find_last_of(L'.');
    return dot != std::wstring::npos && path.find_first_of(L"\\/", dot) == std::wstring::npos &&
           ::lstrcmpiW(path.c_str() + dot, extension) == 0;
}

// The shortcut a user means by handing over a program.
DesktopLink ProgramLink(const std::wstring& program)
{
    const std::size_t slash = program.find_last_of(L"\\/");
    const std::size_t dot = program.find_last_of(L'.');
    DesktopLink link;
    link.path = program;
    // For "C:\Tools\app.exe" the slash is at 8 and the dot at 12, giving substr(9, 3) = "app" and
    // "app.lnk"; with no slash, npos + 1 wraps to 0.
    link.fileName = program.substr(slash + 1, dot - slash - 1) + L".lnk";
    // Nothing is read from disk, so the link counts as loaded.
    link.loaded = true;
    // No working folder of its own: Restore.exe gives it the program's.
    link.target = program;
    return link;
}

// A section's plan only for its link paths: no drive is looked at.
CandidateFinding NothingProbed(const std::string&, const std::string&) { return {}; }

bool IsUtf8(ConfigEncoding encoding)
{
    return encoding == ConfigEncoding::Utf8 || encoding == ConfigEncoding::Utf8Bom;
}

}  // namespace

FoundLinks ReadCaptureLinks(bool publicDesktop, bool startMenu)
{
    std::vector<DesktopLink> links = ReadDesktopLinks(publicDesktop);
    if (startMenu) {
        // Start menu links come after the desktop ones, in the order they were read.
        for (DesktopLink& link : ReadStartMenuLinks()) links.push_back(std::move(link));
    }
    FoundLinks found;
    for (const DesktopLink& link : links) found.links.push_back(CaptureLinkOf(link));
    found.internetShortcuts = CountInternetShortcuts(publicDesktop, startMenu);
    // Counted only when the all-users desktop went unread.
    if (!publicDesktop) found.allUsersUnread = CountAllUsersDesktopShortcuts();
    return found;
}

FoundLinks ReadHandedFiles(const std::vector<std::wstring>& paths)
{
    FoundLinks found;
    // Files that are neither .lnk nor .exe are skipped silently, and the two counts stay at their
    // defaults.
    for (const std::wstring& path : paths) {
        if (HasExtension(path, L".lnk")) {
            found.links.push_back(CaptureLinkOf(ReadLinkFile(path)));
        } else if (HasExtension(path, L".exe")) {
            found.links.push_back(CaptureLinkOf(ProgramLink(path)));
        }
    }
    return found;
}

std::optional<std::vector<ConfigSection>> ReadConfigSections(const std::string& path, ConfigEncoding encoding)
{
    const ConfigFile config(path);
    // Every other encoding is read straight through ReadPath.
    if (IsUtf8(encoding) && !config.ReadsCopy()) return std::nullopt;
    const TextArray names = ReadSectionNames(config.ReadPath());
    std::vector<ConfigSection> sections;
    // TextArray indexes run from 1 to Count inclusive.
    for (int i = 1; i <= names.Count(); ++i) {
        const std::string& name = names.At(i, kRoutineCaptureDesktop);
        sections.push_back({name, ReadShortcutEntry(config.ReadPath(), name)});
    }
    return sections;
}

// The drive list is taken once, so every later probe uses the drives present at construction.
ShellCaptureMachine::ShellCaptureMachine(const std::string& configPath)
    : lookFrom_(SplitProgramPath(configPath).runDirectory), drives_(FixedDrives())
{
}

std::vector<std::string> ShellCaptureMachine::LinkPathsOf(const ShortcutEntry& entry) const
{
    std::vector<std::string> paths;
    // Report use with a probe that finds nothing; only places with a link path are kept.
    for (const PlacePlan& place : PlanSection(entry, NothingProbed, PlanUse::Report).places) {
        if (!place.linkPath.empty()) paths.push_back(place.linkPath);
    }
    return paths;
}

std::optional<MadeShortcut> ShellCaptureMachine::FindMade(const ShortcutEntry& entry) const
{
    const auto look = [this](const std::string& candidatePath, const std::string& iconPath) {
        return FindCandidateFrom(lookFrom_, drives_, candidatePath, iconPath);
    };
    const SectionPlan plan = PlanSection(entry, look, PlanUse::Write);
    // No candidate found means nothing would be made.
    if (plan.Found() == nullptr) return std::nullopt;
    return MadeShortcut{plan.shortcut.targetPath, plan.shortcut.workingDirectory, plan.shortcut.iconLocation};
}
