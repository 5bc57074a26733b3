#include "app/probe.h"

#include <windows.h>
#include <shlobj.h>

#include "app/drive_paths.h"
#include "base/platform_win.h"
#include "base/routine_ids.h"
#include "base/shell_routines.h"
#include "base/text.h"
#include "base/text_array.h"
#include "diag/log_writer.h"
#include "shell/shortcut_writer.h"

namespace {

// Asked afresh on every call: drives come and go while people use the tool.
TextArray FixedDrives()
{
    TextArray drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string drive{letter, ':'};
        if (::GetDriveTypeA(drive.c_str()) == DRIVE_FIXED) drives.Append(drive);
    }
    return drives;
}

// The configured icon when it exists, else the same path on the target's drive.
std::string ChooseIcon(const std::string& iconPath, char driveLetter)
{
    if (PathExists(iconPath)) return iconPath;
    return IconOnDrive(iconPath, driveLetter);
}

// The three log lines of a hit; "cIco old" never has an icon yet.
class LoggedSteps : public ProbeSteps {
public:
    explicit LoggedSteps(const std::string& candidatePath) : candidatePath_(candidatePath) {}

    void TargetFound() override { WriteLog("cIco old : "); }
    void IconChosen(const std::string& chosenIcon) override
    {
        WriteLog("cIco new : " + chosenIcon);
        WriteLog("tPath: " + candidatePath_ + " cIco: " + chosenIcon);
    }

private:
    const std::string& candidatePath_;
};

class SilentSteps : public ProbeSteps {};

}  // namespace

CandidateFinding FindCandidate(const std::string& candidatePath, const std::string& iconPath,
                               ProbeSteps& steps)
{
    CandidateFinding finding;
    if (NamesNothingOnDrive(candidatePath)) return finding;
    const TextArray drives = FixedDrives();
    for (int i = 1; i <= drives.Count(); ++i) {
        std::string probePath = PathOnDrive(drives.At(i, kRoutineProbeCandidate), candidatePath);
        finding.tried.push_back(probePath);
        if (!PathExists(probePath)) continue;

        finding.found = true;
        finding.targetPath = std::move(probePath);
        steps.TargetFound();
        finding.chosenIcon = ChooseIcon(iconPath, finding.targetPath[0]);
        steps.IconChosen(finding.chosenIcon);
        if (PathExists(finding.chosenIcon)) finding.iconLocation = finding.chosenIcon;
        return finding;
    }
    return finding;
}

CandidateFinding FindCandidate(const std::string& candidatePath, const std::string& iconPath)
{
    SilentSteps silent;
    return FindCandidate(candidatePath, iconPath, silent);
}

std::string ShortcutLinkName(const std::string& shortcutName)
{
    char buffer[MAX_PATH] = {};
    if (!bound::SHGetSpecialFolderPathA(nullptr, buffer, CSIDL_DESKTOPDIRECTORY, FALSE)) {
        return shortcutName;
    }
    std::string folder = buffer;
    if (!text::EndsWithCharacter(folder, '\\')) folder += '\\';
    return folder + shortcutName;
}

int ProbeCandidate(const std::string& shortcutName, const std::string& candidatePath,
                   const std::string& shortcutArguments, const std::string& iconPath)
{
    LoggedSteps log(candidatePath);
    const CandidateFinding finding = FindCandidate(candidatePath, iconPath, log);
    if (!finding.found) return 0;
    WriteShortcut(ShortcutLinkName(shortcutName), finding.targetPath, shortcutArguments,
                  finding.iconLocation);
    return 1;
}
