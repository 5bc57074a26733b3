// run's counts and exit code, from the report alone: no Windows call.
#include "config_tool/arguments.h"
#include "config_tool/run.h"

bool SectionResult::AnyMadeOrReplaced() const
{
    for (const PlaceResult& place : places) {
        if (place.made || place.replaced) return true;
    }
    return false;
}

// A replaced place counts only as replaced, never as made or not made, and a place that was not
// predicted counts nowhere. `prediction.sections` must be at least as long as `sections`.
RunTotals CountRun(const ConfigCheck& prediction, const std::vector<SectionResult>& sections)
{
    RunTotals totals;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const SectionCheck& predicted = prediction.sections[i];
        if (predicted.outcome == Outcome::NotFound) ++totals.notFound;
        if (predicted.LinkGoesElsewhere()) ++totals.placedElsewhere;
        if (!sections[i].AnyMadeOrReplaced()) ++totals.withoutLink;
        for (const PlaceResult& place : sections[i].places) {
            if (place.replaced) {
                ++totals.replaced;
            } else if (place.predicted) {
                ++(place.made ? totals.made : totals.notMade);
            }
        }
    }
    return totals;
}

int RunExitCode(const RunReport& report)
{
    switch (report.run.end) {
    case RunEnd::RestoreMissing:
    case RunEnd::ConfigUnreadable:
    case RunEnd::NotStarted:
    case RunEnd::TimedOut:
    case RunEnd::Stopped: return kExitFailed;
    case RunEnd::Ended: break;
    }
    // A nonzero exit, including -1 after a fault, fails the run even when every link came back.
    if (report.run.exitCode != 0) return kExitFailed;
    const RunTotals& totals = report.totals;
    // Sections not found and replaced links do not lower the code.
    const bool clean = totals.notMade == 0 && totals.withoutLink == 0 && totals.placedElsewhere == 0;
    return clean ? kExitClean : kExitAttention;
}

unsigned long RestoreWaitSeconds(std::size_t sections)
{
    // Sections are rounded up to tenths of a second: 25 sections give (25 + 9) / 10 = 3, so 183
    // seconds; none give 180.
    return kRestoreWaitSeconds + static_cast<unsigned long>((sections + 9) / 10);
}
