// check's counts and exit code, from the report alone: no Windows call.
#include "config_tool/arguments.h"
#include "config_tool/check.h"

CheckTotals CountCheck(const ConfigCheck& config)
{
    CheckTotals totals;
    totals.sections = static_cast<int>(config.sections.size());
    totals.warnings = static_cast<int>(config.fileWarnings.size());
    for (const SectionCheck& section : config.sections) {
        if (section.outcome == Outcome::NotFound) ++totals.notFound;
        if (section.outcome == Outcome::NoLink) ++totals.noLink;
        totals.warnings += static_cast<int>(section.warnings.size());
        // A section that found nothing adds no place counts.
        if (section.outcome == Outcome::NotFound) continue;
        for (std::size_t i = 0; i < section.plan.places.size(); ++i) {
            // A replaced place counts only as replaced, never also as a link or as a place without
            // one.
            if (section.ReplacedAt(i) != nullptr) {
                ++totals.replaced;
                continue;
            }
            ++(section.plan.places[i].MakesLink() ? totals.links : totals.placesWithoutLink);
        }
    }
    return totals;
}

int CheckExitCode(const CheckReport& report)
{
    if (report.access != ConfigAccess::Readable) return kExitFailed;
    const CheckTotals& totals = report.totals;
    // Links and replaced places leave the code unchanged; any warning, any section that finds
    // nothing or gets no link, or any place without a link asks for attention.
    const bool clean = totals.warnings == 0 && totals.notFound == 0 && totals.noLink == 0 &&
                       totals.placesWithoutLink == 0;
    return clean ? kExitClean : kExitAttention;
}
