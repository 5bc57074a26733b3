#include "rules/candidate.h"

#include <windows.h>

#include "base/platform_win.h"
#include "base/routine_ids.h"
#include "base/text_array.h"
#include "rules/drive_paths.h"

TextArray FixedDrives()
{
    TextArray drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string drive{letter, ':'};
        if (::GetDriveTypeA(drive.c_str()) == DRIVE_FIXED) drives.Append(drive);
    }
    return drives;
}

namespace {

// The existence test as seen from a folder; from the current one when empty.
bool ExistsFrom(const std::string& lookFrom, const std::string& path)
{
    return PathExists(lookFrom.empty() ? path : PathSeenFrom(lookFrom, path));
}

// The configured icon when it exists, else the same path on the target's drive.
std::string ChooseIcon(const std::string& lookFrom, const std::string& iconPath, char driveLetter)
{
    if (ExistsFrom(lookFrom, iconPath)) return iconPath;
    return IconOnDrive(iconPath, driveLetter);
}

class SilentSteps : public ProbeSteps {};

CandidateFinding Find(const std::string& lookFrom, const TextArray& drives, const std::string& candidatePath,
                      const std::string& iconPath, ProbeSteps& steps)
{
    CandidateFinding finding;
    if (NamesNothingOnDrive(candidatePath)) return finding;
    for (int i = 1; i <= drives.Count(); ++i) {
        std::string probePath = PathOnDrive(drives.At(i, kRoutineProbeCandidate), candidatePath);
        finding.tried.push_back(probePath);
        if (!ExistsFrom(lookFrom, probePath)) continue;

        finding.found = true;
        finding.targetPath = std::move(probePath);
        steps.TargetFound();
        finding.chosenIcon = ChooseIcon(lookFrom, iconPath, finding.targetPath[0]);
        steps.IconChosen(finding.chosenIcon);
        if (ExistsFrom(lookFrom, finding.chosenIcon)) finding.iconLocation = finding.chosenIcon;
        return finding;
    }
    return finding;
}

// The drives are asked afresh on every call, as drives come and go while
// people use the tool; but not for a candidate that names nothing on a drive,
// which is no hit whatever the drives.
CandidateFinding FindOnDrivesNow(const std::string& candidatePath, const std::string& iconPath, ProbeSteps& steps)
{
    if (NamesNothingOnDrive(candidatePath)) return {};
    return Find({}, FixedDrives(), candidatePath, iconPath, steps);
}

}  // namespace

CandidateFinding FindCandidate(const std::string& candidatePath, const std::string& iconPath,
                               ProbeSteps& steps)
{
    return FindOnDrivesNow(candidatePath, iconPath, steps);
}

CandidateFinding FindCandidate(const std::string& candidatePath, const std::string& iconPath)
{
    SilentSteps silent;
    return FindOnDrivesNow(candidatePath, iconPath, silent);
}

CandidateFinding FindCandidateFrom(const std::string& lookFrom, const TextArray& drives,
                                   const std::string& candidatePath, const std::string& iconPath)
{
    SilentSteps silent;
    return Find(lookFrom, drives, candidatePath, iconPath, silent);
}
