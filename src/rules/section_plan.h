// What becomes of one section of config.ini on this machine now: the
// candidates tried, the one found, and for each place the section names the
// link the writer would be handed. Restore.exe writes this plan; RestoreConfig
// prints it. Deciding it only looks: nothing is written or made.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rules/candidate.h"
#include "rules/config_reading.h"
#include "rules/drive_paths.h"
#include "rules/places.h"
#include "shell/shortcut_writer.h"

// One candidate as the section's walk met it.
struct CandidateTry {
    int number = 0;             // 1, 2 or 3
    std::string path;           // as configured
    std::string icon;
    bool namesNothing = false;  // empty or only a drive: nothing is tried
    CandidateFinding finding;
};

enum class PlaceOutcome {
    Link,           // the writer is handed this link
    NotFound,       // no candidate of the section is found
    NoFolder,       // the system reports no folder for the place
    FolderBlocked,  // a file stands where a folder below Programs must be made
    FolderIsLink,   // a folder on the way below Programs is a reparse point
    NoFileName,     // 名称 leaves no file name of its own in the place's folder
    Refused,        // the writer would refuse the link (see refusal)
};

struct PlacePlan {
    Place place = Place::Desktop;
    std::string folder;        // the place's folder as the system reports it, with a
                               // trailing backslash; empty when it reports none
    std::string madeBelow;     // Start menu: the folders below Programs the link goes
                               // into, made when missing; "" for Programs itself
    std::string linkPath;      // empty when there is no folder
    PlaceOutcome outcome = PlaceOutcome::NotFound;
    ShortcutPlan writer;       // the section's shortcut at linkPath, when found
    LinkRefusal refusal = LinkRefusal::None;

    bool MakesLink() const { return outcome == PlaceOutcome::Link; }
};

// What becomes of 开始菜单文件夹.
enum class StartMenuFolderUse {
    Taken,     // the folder is used (Programs itself for an empty value)
    NotPlain,  // no plain folder, or one too long to make: Programs itself
    Startup,   // the Startup folder, or inside it: Programs itself
};

struct SectionPlan {
    PlaceChoice choice;                  // the places named, the words not known
    StartMenuFolderUse startMenuFolder = StartMenuFolderUse::Taken;
    std::vector<CandidateTry> candidates;  // those tried, in order, up to the one found
    ShortcutPlan shortcut;               // when found: what every place's link holds
                                         // (no link path of its own); its arguments
                                         // with their paths moved to the found drive
    std::vector<MovedArgumentPath> movedArguments;  // those paths, as written and moved
    bool nameGivesFile = true;           // false: 名称 leaves no file name, so no place
                                         // gets a link (found or not)
    std::vector<PlacePlan> places;       // in the order they are written

    // The candidate found: the last one tried, when it was.
    const CandidateTry* Found() const
    {
        return candidates.empty() || !candidates.back().finding.found ? nullptr : &candidates.back();
    }
};

// How a candidate is looked for: the job logs as it finds, the checker is
// silent and looks from config.ini's folder (a probe that carries its folder).
using CandidateProbe = CandidateFinding (*)(const std::string& candidatePath,
                                            const std::string& iconPath);
using AnyCandidateProbe =
    std::function<CandidateFinding(const std::string& candidatePath, const std::string& iconPath)>;

// Who the plan is for. A section that finds nothing gives Restore.exe
// nothing to write, so its places are not looked up (a shell call each,
// for every section that misses); a report still shows where they would be.
// Writing, the writer's refusals are not predicted: it meets them on disk.
enum class PlanUse { Write, Report };

// Tries the entry's candidates in order through `probe`, up to the first one
// found, and plans the link of every place the entry names.
SectionPlan PlanSection(const ShortcutEntry& entry, const AnyCandidateProbe& probe, PlanUse use);
