#include "rules/section_plan.h"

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

// The Start menu's folder below Programs, or Programs itself when the value
// names no plain folder or one too long to make.
std::string StartMenuSubfolder(const ShortcutEntry& entry, const std::string& programs,
                               bool& plain)
{
    const std::optional<std::string> below = StartMenuFolderOf(entry.StartMenuFolder);
    plain = below.has_value() && programs.size() + below->size() <= kMaxFolderPath;
    return plain ? *below : std::string();
}

PlacePlan PlanPlace(Place place, const ShortcutEntry& entry, const CandidateTry* found,
                    PlanUse use, SectionPlan& section)
{
    PlacePlan plan;
    plan.place = place;
    plan.folder = PlaceFolder(place);
    if (place == Place::StartMenu) {
        plan.madeBelow = StartMenuSubfolder(entry, plan.folder, section.startMenuFolderPlain);
    }
    if (plan.folder.empty()) {
        plan.outcome = found != nullptr ? PlaceOutcome::NoFolder : PlaceOutcome::NotFound;
        return plan;
    }
    const std::string linkFolder =
        plan.madeBelow.empty() ? plan.folder : plan.folder + plan.madeBelow + "\\";
    plan.linkPath = LinkPathIn(linkFolder, entry.Name);
    if (found == nullptr) return plan;

    plan.writer = section.shortcut;
    plan.writer.linkPath = plan.linkPath;
    // Writing, the writer and the folder making look at the disk themselves
    // as they go; only a report needs their answer beforehand.
    if (use == PlanUse::Write) {
        plan.outcome = PlaceOutcome::Link;
        return plan;
    }
    if (!plan.madeBelow.empty() && !FoldersCanBeMadeBelow(plan.folder, plan.madeBelow)) {
        plan.outcome = PlaceOutcome::FolderBlocked;
        return plan;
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
        section.shortcut = PlanShortcutAt({}, found->finding.targetPath, entry.Arguments,
                                          found->finding.iconLocation);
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
