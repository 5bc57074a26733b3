#include "rules/section_plan.h"

#include <windows.h>

#include "base/text.h"
#include "rules/drive_paths.h"
#include "rules/link_name.h"
#include "rules/place_folder.h"

namespace {

// CreateDirectoryA takes a path of at most MAX_PATH - 12 characters, room
// kept for a file name in 8.3 form.
constexpr std::size_t kMaxFolderPath = 247;

std::vector<CandidateTry> TryCandidates(const ShortcutEntry& entry, const AnyCandidateProbe& probe)
{
    std::vector<CandidateTry> tried;
    int number = 0;
    for (const EntryCandidate& candidate : CandidatesOf(entry)) {
        CandidateTry attempt;
        attempt.number = ++number;
        attempt.path = candidate.path;
        attempt.icon = candidate.icon;
        attempt.namesNothing = NamesNothingOnDrive(candidate.path);
        attempt.finding = probe(candidate.path, candidate.icon);
        const bool found = attempt.finding.found;
        tried.push_back(std::move(attempt));
        if (found) break;
    }
    return tried;
}

// The Startup folder as the system reports it is below Programs at `path`
// (which ends in a backslash), or is it.
bool IsInStartupFolder(const std::string& path)
{
    const std::string startup = PlaceFolder(Place::Startup);
    return !startup.empty() && text::Find(path, startup, 0, text::Case::IgnoreAscii) == 0;
}

// The Start menu's folder below Programs, or Programs itself when the value
// names no plain folder, one too long to make, or the Startup folder, whose
// links start their programs at logon.
std::string StartMenuSubfolder(const ShortcutEntry& entry, const std::string& programs,
                               StartMenuFolderUse& use)
{
    const std::optional<std::string> below = StartMenuFolderOf(entry.StartMenuFolder);
    if (!below.has_value() || programs.size() + below->size() > kMaxFolderPath) {
        use = StartMenuFolderUse::NotPlain;
        return {};
    }
    if (!below->empty() &&
        (NamesStartupFolder(*below) || IsInStartupFolder(programs + *below + "\\"))) {
        use = StartMenuFolderUse::Startup;
        return {};
    }
    use = StartMenuFolderUse::Taken;
    return *below;
}

bool PathExistsNow(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// 参数 as the link gets it: the paths on the candidate's configured drive
// that are only there on the drive it was found on follow it, like its icon.
ArgumentsOnNewDrive ArgumentsFollowing(const ShortcutEntry& entry, const CandidateTry& found)
{
    if (!IsDrivePath(found.path)) return {entry.Arguments, {}};
    return ArgumentsOnDrive(entry.Arguments, found.path[0], found.finding.targetPath[0],
                            PathExistsNow);
}

PlaceOutcome FolderOutcome(FolderWay way)
{
    switch (way) {
    case FolderWay::Clear: return PlaceOutcome::Link;
    case FolderWay::FileInTheWay: return PlaceOutcome::FolderBlocked;
    case FolderWay::ThroughLink: return PlaceOutcome::FolderIsLink;
    }
    return PlaceOutcome::FolderBlocked;
}

PlacePlan PlanPlace(Place place, const ShortcutEntry& entry, const CandidateTry* found,
                    PlanUse use, SectionPlan& section)
{
    PlacePlan plan;
    plan.place = place;
    plan.folder = PlaceFolder(place);
    if (place == Place::StartMenu) {
        plan.madeBelow = StartMenuSubfolder(entry, plan.folder, section.startMenuFolder);
    }
    if (plan.folder.empty()) {
        plan.outcome = found != nullptr ? PlaceOutcome::NoFolder : PlaceOutcome::NotFound;
        return plan;
    }
    const std::string linkFolder =
        plan.madeBelow.empty() ? plan.folder : plan.folder + plan.madeBelow + "\\";
    plan.linkPath = LinkPathIn(linkFolder, entry.Name);
    // Never a link outside the folder it is meant for, nor one named ".lnk".
    const bool staysInFolder = LinkStaysInFolder(linkFolder, plan.linkPath);
    if (!staysInFolder) section.nameGivesFile = false;
    if (found == nullptr) return plan;

    plan.writer = section.shortcut;
    plan.writer.linkPath = plan.linkPath;
    if (!staysInFolder) {
        plan.outcome = PlaceOutcome::NoFileName;
        return plan;
    }
    // Writing, the writer and the folder making look at the disk themselves
    // as they go; only a report needs their answer beforehand.
    if (use == PlanUse::Write) {
        plan.outcome = PlaceOutcome::Link;
        return plan;
    }
    if (!plan.madeBelow.empty()) {
        plan.outcome = FolderOutcome(FolderWayBelow(plan.folder, plan.madeBelow));
        if (!plan.MakesLink()) return plan;
    }
    plan.refusal = PredictLinkRefusal(plan.writer);
    plan.outcome = plan.refusal == LinkRefusal::None ? PlaceOutcome::Link : PlaceOutcome::Refused;
    return plan;
}

}  // namespace

SectionPlan PlanSection(const ShortcutEntry& entry, const AnyCandidateProbe& probe, PlanUse use)
{
    SectionPlan section;
    section.choice = ParsePlaces(entry.Places);
    section.candidates = TryCandidates(entry, probe);
    const CandidateTry* found = section.Found();
    if (found != nullptr) {
        ArgumentsOnNewDrive arguments = ArgumentsFollowing(entry, *found);
        section.shortcut = PlanShortcutAt({}, found->finding.targetPath, arguments.arguments,
                                          found->finding.iconLocation);
        section.movedArguments = std::move(arguments.moved);
    }
    for (Place place : section.choice.places) {
        if (found == nullptr && use == PlanUse::Write) {
            PlacePlan unfound;
            unfound.place = place;
            section.places.push_back(unfound);
            continue;
        }
        section.places.push_back(PlanPlace(place, entry, found, use, section));
    }
    return section;
}
