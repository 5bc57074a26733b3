#include "app/probe.h"

#include "diag/log_writer.h"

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

CandidateFinding ProbeCandidate(const std::string& candidatePath, const std::string& iconPath)
{
    LoggedSteps log(candidatePath);
    return FindCandidate(candidatePath, iconPath, log);
}
