#include "app/probe.h"

#include "base/text.h"
#include "diag/log_writer.h"

namespace {

// The three log lines of a hit; "cIco old" never has an icon yet.
class LoggedSteps : public ProbeSteps {
public:
    explicit LoggedSteps(const std::string& candidatePath) : candidatePath_(candidatePath) {}

    void TargetFound() override { WriteLog("cIco old : "); }
    // The values come from config.ini as written: a control byte in them
    // (an escape sequence, a line break) would reach a console that shows
    // the log, or split a record in two.
    void IconChosen(const std::string& chosenIcon) override
    {
        const std::string icon = text::EscapeControlBytes(chosenIcon);
        WriteLog("cIco new : " + icon);
        WriteLog("tPath: " + text::EscapeControlBytes(candidatePath_) + " cIco: " + icon);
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
