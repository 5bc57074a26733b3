#include "config_tool/capture_plan.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/text.h"
#include "rules/candidate.h"
#include "rules/config_keys.h"
#include "rules/config_reading.h"
#include "rules/drive_paths.h"
#include "rules/link_name.h"
#include "rules/path_compare.h"
#include "shell/path_parts.h"

namespace {

constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);

bool Names(const std::vector<Place>& places, Place place)
{
    for (Place named : places) {
        if (named == place) return true;
    }
    return false;
}

// One link as examined, with what only matching it to its twins needs.
struct Examined {
    LinkOutcome outcome;
    ShortcutEntry entry;            // the section it would become, but for the header
    int iconIndex = 0;
    std::string workingDirectory;
};

// What a section makes on this machine now, as far as a link can show it:
// the target it finds, or, when it finds none, the first candidate it names
// (what it would make once that is there).
struct Makes {
    bool found = false;
    std::string target;
    std::string workdir;
    std::string icon;
    std::string arguments;
};

// What the link loses when Restore.exe makes it again.
std::vector<CaptureWarning> LostOnRestore(const CaptureLink& link, const ShortcutEntry& entry)
{
    std::vector<CaptureWarning> warnings;
    if (!entry.PathIcon.empty() && link.iconIndex != 0) {
        warnings.push_back({CaptureWarningCode::IconIndex, entry.PathIcon, std::to_string(link.iconIndex)});
    }
    const std::string restored = ParentDirectoryOf(entry.Path);
    if (!link.workingDirectory.empty() && !SameConfigPath(link.workingDirectory, restored)) {
        warnings.push_back({CaptureWarningCode::WorkingFolderLost, link.workingDirectory, restored});
    }
    return warnings;
}

// Twins: another place, the same name and everything the link holds. A
// Start-menu twin in another folder than the one named already is none,
// since the section names one folder.
bool Takes(const Examined& group, const Examined& twin)
{
    const ShortcutEntry& a = group.entry;
    const ShortcutEntry& b = twin.entry;
    const Place place = twin.outcome.places[0];
    if (Names(group.outcome.places, place)) return false;
    const bool startMenuClash = place == Place::StartMenu &&
                                !text::EqualIgnoringAsciiCase(a.StartMenuFolder, b.StartMenuFolder) &&
                                !a.StartMenuFolder.empty();
    return !startMenuClash && text::EqualIgnoringAsciiCase(a.Name, b.Name) && a.Path == b.Path &&
           a.Arguments == b.Arguments && a.PathIcon == b.PathIcon && group.iconIndex == twin.iconIndex &&
           SameConfigPath(group.workingDirectory, twin.workingDirectory);
}

// Shortcuts of one name and the same target, arguments, working folder and
// icon in several places become one section naming each place.
std::vector<Examined> JoinTwins(std::vector<Examined> found)
{
    std::vector<Examined> joined;
    for (Examined& link : found) {
        Examined* group = nullptr;
        if (link.outcome.Captured()) {
            for (Examined& earlier : joined) {
                if (earlier.outcome.Captured() && Takes(earlier, link)) group = &earlier;
                if (group != nullptr) break;
            }
        }
        if (group == nullptr) {
            joined.push_back(std::move(link));
            continue;
        }
        const Place place = link.outcome.places[0];
        group->outcome.places.push_back(place);
        if (place == Place::StartMenu) group->entry.StartMenuFolder = link.entry.StartMenuFolder;
    }
    return joined;
}

// The section made to give the link: its target (with its icon) becomes the
// first candidate and its arguments the section's. The old candidates stay
// as fallbacks after it, in their order, but for one that names the new
// target again or names nothing; with three slots, the last that does not
// fit goes (config.ini.bak keeps it). Each step is told in `changes`.
ShortcutEntry WithLinkContent(ShortcutEntry entry, const ShortcutEntry& link,
                              std::vector<SectionChange>& changes)
{
    std::vector<std::pair<std::string, std::string>> candidates = {{link.Path, link.PathIcon}};
    for (const EntryCandidate& old : CandidatesOf(entry)) {
        if (NamesNothingOnDrive(old.path)) continue;
        if (text::EqualIgnoringAsciiCase(old.path, link.Path)) continue;
        if (candidates.size() == config_key::kCandidates.size()) {
            changes.push_back({SectionChangeKind::FallbackDropped, old.path, {}});
            continue;
        }
        changes.push_back({SectionChangeKind::FallbackKept, old.path, config_key::kCandidates[candidates.size()]});
        candidates.emplace_back(old.path, old.icon);
    }
    candidates.resize(config_key::kCandidates.size());
    entry.Path = candidates[0].first;
    entry.PathIcon = candidates[0].second;
    entry.PathAlt2 = candidates[1].first;
    entry.PathAlt2Icon = candidates[1].second;
    entry.PathAlt3 = candidates[2].first;
    entry.PathAlt3Icon = candidates[2].second;
    entry.Arguments = link.Arguments;
    return entry;
}

// The section made to name the places too where the link is found and no
// section makes it; the places it names already stay (a link not found in
// one of them may simply not have been made again yet).
ShortcutEntry WithPlaces(ShortcutEntry entry, const std::vector<Place>& added,
                         const std::string& startMenuFolder, std::vector<SectionChange>& changes)
{
    std::vector<Place> places = ParsePlaces(entry.Places).places;
    for (Place place : added) {
        if (!Names(places, place)) places.push_back(place);
    }
    const std::string value = PlacesValue(places);
    if (value != PlacesValue(ParsePlaces(entry.Places).places)) {
        changes.push_back({SectionChangeKind::Places, entry.Places, value});
        entry.Places = value;
    }
    if (Names(added, Place::StartMenu) && entry.StartMenuFolder != startMenuFolder) {
        changes.push_back({SectionChangeKind::StartMenuFolder, entry.StartMenuFolder, startMenuFolder});
        entry.StartMenuFolder = startMenuFolder;
    }
    return entry;
}

// A section as the plan holds it while it is worked out.
struct HeldSection : KnownSection {
    // When its links were listed: of two sections that make one link, the
    // link is held against the one listed first.
    std::size_t listed = 0;
};

// The plan as it is worked out: the sections (with which link each makes)
// and the machine they are asked about.
class Planner {
public:
    Planner(const CaptureMachine& machine, bool namePlaces) : machine_(machine), namePlaces_(namePlaces) {}

    void Learn(const ConfigSection& section)
    {
        HeldSection known;
        known.name = section.name;
        known.read = section.values;
        known.values = section.values;
        sections_.push_back(std::move(known));
        Relink(sections_.back());
    }

    Examined Examine(const CaptureLink& link) const;
    void Settle(Examined& found);

    // Whether Restore.exe would find the link's target here: probed as it
    // probes a candidate (every fixed drive in letter order, the drive
    // letter put in place of the path's own), not just at the path itself.
    bool FindsTarget(const Examined& found) const { return WhatItMakes(found.entry, true).found; }

    std::vector<KnownSection> TakeSections()
    {
        return {std::make_move_iterator(sections_.begin()), std::make_move_iterator(sections_.end())};
    }

private:
    SkipReason ReasonToSkip(const CaptureLink& link, ShortcutEntry& entry, std::string& detail) const;
    Makes WhatItMakes(const ShortcutEntry& entry, bool probe) const;
    std::vector<SectionChange> ContentChanges(const ShortcutEntry& section, const ShortcutEntry& link) const;
    bool BringUpToDate(Examined& found, std::size_t index, const std::vector<Place>& addPlaces);
    std::size_t Maker(const std::string& linkPath) const;
    void Add(Examined& found, const std::vector<Place>& wanted);

    // The section's links as its values give them, listed after every
    // other section's.
    void Relink(HeldSection& section)
    {
        section.linkPaths = machine_.LinkPathsOf(section.values);
        section.listed = nextListed_++;
    }

    const CaptureMachine& machine_;
    const bool namePlaces_;
    std::vector<HeldSection> sections_;
    std::size_t nextListed_ = 0;
};

// Why a link cannot become a section, or None when it can; fills the
// section's values from the link.
SkipReason Planner::ReasonToSkip(const CaptureLink& link, ShortcutEntry& entry, std::string& detail) const
{
    if (!link.loaded) return SkipReason::Unreadable;
    if (link.advertised) return SkipReason::Advertised;
    if (link.shellItem) return SkipReason::ShellItem;
    if (!link.textsFit) return SkipReason::TextsNotAnsi;
    entry.Path = link.target;
    entry.Arguments = link.arguments;
    entry.PathIcon = link.iconPath;
    entry.StartMenuFolder = link.folderBelow;
    // Before the drive test, which tells the target in a line of its own.
    if (!FitsOnOneLine(entry.Path) || !FitsOnOneLine(entry.PathIcon)) return SkipReason::PathBreaksLine;
    if (!IsDrivePath(entry.Path)) {
        detail = entry.Path;
        return SkipReason::NotDrivePath;
    }
    if (!FitsOnOneLine(entry.Arguments)) return SkipReason::ArgumentsBreakLine;
    // Written whole, such arguments would come back cut, and the file
    // would not read back as written.
    if (entry.Arguments.size() >= kValueBytes) {
        detail = std::to_string(entry.Arguments.size());
        return SkipReason::ArgumentsTooLong;
    }
    if (link.place == Place::StartMenu && StartMenuFolderOf(entry.StartMenuFolder) != entry.StartMenuFolder) {
        detail = entry.StartMenuFolder;
        return SkipReason::StartMenuFolderNotPlain;
    }
    entry.Name = NameGivingLinkFile(link.fileName);
    entry.Places = PlaceWord(link.place);
    const std::vector<std::string> planned = machine_.LinkPathsOf(entry);
    if (planned.size() != 1 || !text::EqualIgnoringAsciiCase(planned[0], link.restoredPath)) {
        return SkipReason::NoNameGivesIt;
    }
    return SkipReason::None;
}

// One shortcut as found, before it is matched with its twins in other places.
Examined Planner::Examine(const CaptureLink& link) const
{
    Examined found;
    LinkOutcome& outcome = found.outcome;
    outcome.linkName = link.fileName;
    if (!link.nameFits) {
        outcome.skip = SkipReason::NameNotAnsi;
        return found;
    }
    outcome.places = {link.place};
    // Installed programs come back with their installers, Start-menu and
    // logon entries included; only the desktop is taken whole.
    if (link.place != Place::Desktop && link.installedProgram) {
        outcome.installed = true;
        return found;
    }
    outcome.skip = ReasonToSkip(link, found.entry, outcome.skipDetail);
    if (outcome.skip != SkipReason::None) {
        found.entry = {};
        return found;
    }
    found.iconIndex = link.iconIndex;
    found.workingDirectory = link.workingDirectory;
    outcome.warnings = LostOnRestore(link, found.entry);
    return found;
}

Makes Planner::WhatItMakes(const ShortcutEntry& entry, bool probe) const
{
    Makes makes;
    makes.arguments = entry.Arguments;
    if (probe) {
        if (std::optional<MadeShortcut> made = machine_.FindMade(entry)) {
            makes.found = true;
            makes.target = std::move(made->target);
            makes.workdir = std::move(made->workingDirectory);
            makes.icon = std::move(made->icon);
            return makes;
        }
    }
    for (const EntryCandidate& candidate : CandidatesOf(entry)) {
        if (NamesNothingOnDrive(candidate.path)) continue;
        makes.target = candidate.path;
        makes.workdir = ParentDirectoryOf(candidate.path);
        makes.icon = candidate.icon;
        break;
    }
    return makes;
}

// Which of the two targets the report flags as not on this machine: the new
// one when it is not, else the old one when it was probed and not found.
SectionChangeKind TargetChangeKind(const Makes& old, const Makes& now)
{
    if (!now.found) return SectionChangeKind::TargetNowhere;
    return !old.found && !old.target.empty() ? SectionChangeKind::TargetNotHere : SectionChangeKind::Target;
}

// The fields in which what the section makes differs from the link, old → new;
// none when it still matches. A link whose target is not on this machine is
// held against the section's first candidate, since neither makes anything
// here: the section that names it first is up to date.
std::vector<SectionChange> Planner::ContentChanges(const ShortcutEntry& section,
                                                   const ShortcutEntry& link) const
{
    const Makes now = WhatItMakes(link, true);
    const Makes old = WhatItMakes(section, now.found);
    std::vector<SectionChange> changes;
    if (!SameConfigPath(old.target, now.target) || old.found != now.found) {
        changes.push_back({TargetChangeKind(old, now), old.target, now.target});
    }
    if (old.arguments != now.arguments) changes.push_back({SectionChangeKind::Arguments, old.arguments, now.arguments});
    if (!SameConfigPath(old.workdir, now.workdir)) changes.push_back({SectionChangeKind::WorkingFolder, old.workdir, now.workdir});
    if (!SameConfigPath(old.icon, now.icon)) changes.push_back({SectionChangeKind::Icon, old.icon, now.icon});
    return changes;
}

// Holds the section against the link and, when it makes something else,
// brings it up to date (with `addPlaces` too). A section that a link of this
// capture was held against already is never changed by another: two links
// of one name that differ cannot both be what it makes, and the first (the
// desktop's) has it.
// False when the places were not taken.
bool Planner::BringUpToDate(Examined& found, std::size_t index, const std::vector<Place>& addPlaces)
{
    LinkOutcome& outcome = found.outcome;
    const ShortcutEntry& old = sections_[index].values;
    std::vector<SectionChange> changes = ContentChanges(old, found.entry);
    const bool placesMissing = !addPlaces.empty();
    if (changes.empty() && !placesMissing) {
        sections_[index].compared = true;
        return true;
    }
    if (sections_[index].compared) {
        outcome.warnings.push_back({CaptureWarningCode::SectionTaken, sections_[index].name, outcome.linkName});
        return false;
    }
    sections_[index].compared = true;
    ShortcutEntry fresh = old;
    if (!changes.empty()) fresh = WithLinkContent(fresh, found.entry, changes);
    if (placesMissing) fresh = WithPlaces(fresh, addPlaces, found.entry.StartMenuFolder, changes);
    // Sections of one name read the first one's values: all of them change.
    const std::string name = sections_[index].name;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        HeldSection& section = sections_[i];
        if (!text::EqualIgnoringAsciiCase(section.name, name)) continue;
        section.values = fresh;
        section.rewritten = i == index;
        section.compared = true;
        Relink(section);
    }
    outcome.changes = std::move(changes);
    return true;
}

std::size_t Planner::Maker(const std::string& linkPath) const
{
    std::size_t maker = kNoSection;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        for (const std::string& path : sections_[i].linkPaths) {
            if (!text::EqualIgnoringAsciiCase(path, linkPath)) continue;
            if (maker == kNoSection || sections_[i].listed < sections_[maker].listed) maker = i;
        }
    }
    return maker;
}

// The places config.ini makes already are left to the section that makes
// them, which is brought up to date when it makes something else; with
// places named, the first such section takes the link's other places too.
// A link no section makes becomes a new section.
void Planner::Settle(Examined& found)
{
    LinkOutcome& outcome = found.outcome;
    std::vector<Place> wanted;
    std::vector<std::size_t> makers;
    for (Place place : kPlaceOrder) {
        if (!Names(outcome.places, place)) continue;
        ShortcutEntry alone = found.entry;
        alone.Places = PlaceWord(place);
        const std::vector<std::string> linkPaths = machine_.LinkPathsOf(alone);
        const std::size_t maker = linkPaths.empty() ? kNoSection : Maker(linkPaths.front());
        if (maker == kNoSection) {
            wanted.push_back(place);
            continue;
        }
        bool listed = false;
        for (std::size_t index : makers) listed = listed || index == maker;
        if (!listed) makers.push_back(maker);
    }
    const std::size_t linkWarnings = outcome.warnings.size();
    if (!makers.empty()) {
        outcome.alreadyIn = sections_[makers.front()].name;
        std::vector<Place> addPlaces;
        if (namePlaces_) addPlaces.swap(wanted);
        for (std::size_t index : makers) {
            const bool first = index == makers.front();
            const bool took = BringUpToDate(found, index, first ? addPlaces : std::vector<Place>());
            if (first && !took) wanted = addPlaces;
        }
    }
    if (!wanted.empty()) {
        Add(found, wanted);
        return;
    }
    // What the link loses on restore is told where a section is written.
    if (outcome.changes.empty()) {
        outcome.warnings.erase(outcome.warnings.begin(),
                               outcome.warnings.begin() + static_cast<std::ptrdiff_t>(linkWarnings));
    }
}

// A new section that makes the link in the places no section makes it.
void Planner::Add(Examined& found, const std::vector<Place>& wanted)
{
    LinkOutcome& outcome = found.outcome;
    ShortcutEntry& entry = found.entry;
    outcome.places = wanted;
    entry.Places = namePlaces_ ? PlacesValue(wanted) : std::string();
    if (!Names(wanted, Place::StartMenu)) entry.StartMenuFolder.clear();
    std::vector<std::string> taken;
    for (const KnownSection& section : sections_) taken.push_back(section.name);
    HeldSection added;
    added.name = UniqueSectionName(WithoutLinkExtension(outcome.linkName), taken);
    added.values = entry;
    added.added = true;
    added.compared = true;
    outcome.added = ConfigSection{added.name, entry};
    outcome.addedNowhere = !FindsTarget(found);
    sections_.push_back(std::move(added));
    Relink(sections_.back());
}

// The captured links in the order they are held against the sections. Links
// of one name that differ cannot all be what one section makes, and the
// first held against it keeps it: a link whose target this machine has goes
// before one whose target it lacks (a program renamed and only some of its
// links set right), else the order read stands. Only such links are probed.
std::vector<std::size_t> SettleOrder(const std::vector<Examined>& joined, const Planner& planner)
{
    auto sharesItsName = [&](std::size_t index) {
        for (std::size_t other = 0; other < joined.size(); ++other) {
            if (other != index && joined[other].outcome.Captured() &&
                text::EqualIgnoringAsciiCase(joined[other].entry.Name, joined[index].entry.Name)) {
                return true;
            }
        }
        return false;
    };
    std::vector<std::size_t> order;
    std::vector<bool> lacking(joined.size(), false);
    for (std::size_t index = 0; index < joined.size(); ++index) {
        if (!joined[index].outcome.Captured()) continue;
        order.push_back(index);
        lacking[index] = sharesItsName(index) && !planner.FindsTarget(joined[index]);
    }
    std::stable_partition(order.begin(), order.end(), [&](std::size_t index) { return !lacking[index]; });
    return order;
}

}  // namespace

CapturePlan PlanCapture(const FoundLinks& found, const std::vector<ConfigSection>& fileSections,
                        const CaptureMachine& machine, bool namePlaces)
{
    Planner planner(machine, namePlaces);
    for (const ConfigSection& section : fileSections) planner.Learn(section);
    std::vector<Examined> examined;
    for (const CaptureLink& link : found.links) examined.push_back(planner.Examine(link));
    std::vector<Examined> joined = JoinTwins(std::move(examined));
    for (std::size_t index : SettleOrder(joined, planner)) planner.Settle(joined[index]);
    CapturePlan plan;
    for (Examined& link : joined) plan.outcomes.push_back(std::move(link.outcome));
    plan.sections = planner.TakeSections();
    plan.internetShortcuts = found.internetShortcuts;
    plan.allUsersUnread = found.allUsersUnread;
    return plan;
}

CaptureTally TallyOf(const CapturePlan& plan)
{
    CaptureTally tally;
    for (const LinkOutcome& outcome : plan.outcomes) {
        if (outcome.added) ++tally.added;
        if (!outcome.changes.empty()) ++tally.updated;
        if (!outcome.alreadyIn.empty() && outcome.changes.empty()) ++tally.already;
        if (outcome.skip != SkipReason::None) ++tally.skipped;
        if (outcome.installed) ++tally.installed;
        tally.warnings += static_cast<int>(outcome.warnings.size());
    }
    return tally;
}

bool ChangesConfig(const CaptureTally& tally) { return tally.added > 0 || tally.updated > 0; }

bool NeedsAttention(const CapturePlan& plan, const CaptureTally& tally)
{
    return tally.skipped > 0 || plan.internetShortcuts > 0 || tally.warnings > 0;
}

std::vector<SectionEdit> EditsOf(const CapturePlan& plan)
{
    std::vector<SectionEdit> edits;
    for (const KnownSection& section : plan.sections) {
        if (section.rewritten) edits.push_back({SectionEditKind::Change, {section.name, section.values}, section.read});
    }
    // In the order they were added, the order the file is read back in.
    for (const KnownSection& section : plan.sections) {
        if (section.added) edits.push_back({SectionEditKind::Add, {section.name, section.values}, {}});
    }
    return edits;
}

bool ReadsBackAsPlanned(const CapturePlan& plan, const std::vector<ConfigSection>& back,
                        const CaptureMachine& machine)
{
    if (back.size() != plan.sections.size()) return false;
    std::vector<std::string> backLinks;
    for (std::size_t i = 0; i < back.size(); ++i) {
        if (back[i].name != plan.sections[i].name || back[i].values != plan.sections[i].values) return false;
        for (std::string& path : machine.LinkPathsOf(back[i].values)) backLinks.push_back(std::move(path));
    }
    for (const LinkOutcome& outcome : plan.outcomes) {
        if (!outcome.added) continue;
        for (const std::string& linkPath : machine.LinkPathsOf(outcome.added->values)) {
            int makers = 0;
            for (const std::string& path : backLinks) {
                if (text::EqualIgnoringAsciiCase(path, linkPath)) ++makers;
            }
            if (makers != 1) return false;
        }
    }
    return true;
}
