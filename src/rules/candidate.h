// Finding one candidate target on the machine's fixed drives. Restore.exe
// acts on what is found; RestoreConfig.exe only reports it, so both take
// their decisions here.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/text_array.h"
#include "rules/config_keys.h"

// What probing one candidate finds.
struct CandidateFinding {
    bool found = false;
    std::vector<std::string> tried;   // the candidate on each fixed drive tested, in order
    std::string targetPath;           // the first of them that exists
    std::string chosenIcon;           // the icon as the log shows it
    std::string iconLocation;         // the icon handed to the shell: chosenIcon when it exists
};

// The moments of a hit at which the program writes its log lines, so that
// its calls keep their order around the icon's existence tests.
class ProbeSteps {
public:
    virtual void TargetFound() {}
    virtual void IconChosen(const std::string& /*chosenIcon*/) {}

protected:
    ~ProbeSteps() = default;
};

// The drives the system reports as fixed, "C:" and the like, in letter order.
TextArray FixedDrives();

// Tries candidatePath on every fixed drive in letter order, the drive's letter
// and colon in place of the path's first two bytes, up to the first drive
// where the target exists; there the icon is chosen: iconPath when it exists,
// else the same path on the target's drive, handed on only when that exists.
// A candidate of two bytes or fewer tries nothing.
CandidateFinding FindCandidate(const std::string& candidatePath, const std::string& iconPath,
                               ProbeSteps& steps);
CandidateFinding FindCandidate(const std::string& candidatePath, const std::string& iconPath);

// The same, silent, for a report that may run on any thread whatever the
// current folder: each path is tested as Restore.exe, standing in `lookFrom`
// (its run directory, which it enters), would have Windows take it
// (PathSeenFrom). The finding holds the paths as written, as Restore.exe
// hands them on.
// `drives` is FixedDrives() taken once for the whole report. Restore.exe
// asks for every candidate, but a report describes one moment, and asking
// the system about 26 letters costs more than all the existence tests of a
// candidate together (half a millisecond a letter under Wine).
CandidateFinding FindCandidateFrom(const std::string& lookFrom, const TextArray& drives,
                                   const std::string& candidatePath, const std::string& iconPath);

// One candidate of an entry: a target path and the icon that goes with it.
struct EntryCandidate {
    const std::string& path;
    const std::string& icon;
};

// The entry's candidates in the order they are tried; the first one found
// ends the section and the later ones are not looked at. Inline, so that
// what needs no drive (capture's plan) builds without Windows too.
inline std::array<EntryCandidate, kCandidateKeys.size()> CandidatesOf(const ShortcutEntry& entry)
{
    const auto candidate = [&entry](const CandidateKeys& keys) -> EntryCandidate {
        return {entry.*keys.path.field, entry.*keys.icon.field};
    };
    return {{candidate(kCandidateKeys[0]), candidate(kCandidateKeys[1]), candidate(kCandidateKeys[2])}};
}
