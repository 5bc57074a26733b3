#include "app/probe.h"

#include "diag/log_writer.h"
#include "rules/candidate.h"
#include "rules/link_name.h"
#include "shell/shortcut_writer.h"

namespace {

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

}  // namespace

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
