// run's counts and exit code, from the report alone: no Windows call.
#include "config_tool/arguments.h"
#include "config_tool/run.h"

bool SectionResult::AnyMade() const
{
    for (const PlaceResult& place : places) {
        if (place.made) return true;
    }
    return false;
}

RunTotals CountRun(const ConfigCheck& prediction, const std::vector<SectionResult>& sections)
{
    RunTotals totals;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (prediction.sections[i].outcome == Outcome::NotFound) ++totals.notFound;
        if (!sections[i].AnyMade()) ++totals.withoutLink;
        for (const PlaceResult& place : sections[i].places) {
            if (place.predicted) ++(place.made ? totals.made : totals.notMade);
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
    if (report.run.exitCode != 0) return kExitFailed;
    return report.totals.notMade == 0 && report.totals.withoutLink == 0 ? kExitClean : kExitAttention;
}

unsigned long RestoreWaitSeconds(std::size_t sections)
{
    return kRestoreWaitSeconds + static_cast<unsigned long>((sections + 9) / 10);
}
