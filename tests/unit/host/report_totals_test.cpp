// check's and run's counts and exit codes, from their reports alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_tool/arguments.h"
#include "config_tool/check.h"
#include "config_tool/run.h"
#include "report_fixtures.h"

namespace {

using namespace report_fixtures;

// Builds a found section whose Desktop and Start-menu places both get a link named after the
// header, so each use adds one section and two links; "clean" with "a" and "b" gives 2 sections
// and 4 links.
SectionCheck Linked(const std::string& header)
{
    return FoundSection(header, header, kTool,
                        {PlaceAt(Place::Desktop, "C:\\D\\" + header + ".lnk", PlaceOutcome::Link),
                         PlaceAt(Place::StartMenu, "C:\\P\\" + header + ".lnk", PlaceOutcome::Link)});
}

// One place writes its link and the Startup place has no folder, so the section counts one link
// and one place without a link, as in the totals {1, 1, 0, 0, 0, 1}.
SectionCheck HalfLinked(const std::string& header)
{
    return FoundSection(header, header, kTool,
                        {PlaceAt(Place::Desktop, "C:\\D\\" + header + ".lnk", PlaceOutcome::Link),
                         PlaceAt(Place::Startup, "", PlaceOutcome::NoFolder)});
}

// The section's only place is refused, so it counts as a section with no link and as one place
// without a link, but adds no link.
SectionCheck Refused(const std::string& header)
{
    return FoundSection(header, header, kTool,
                        {PlaceAt(Place::Desktop, "C:\\D\\" + header + ".lnk", PlaceOutcome::Refused,
                                 LinkRefusal::DeviceName)});
}

// The program is not found at its one candidate path, so the place is marked NotFound; the "not
// found" case shows such a place is not counted as a place without a link.
SectionCheck Unfound(const std::string& header)
{
    return UnfoundSection(header, {"E:\\x.exe"}, {PlaceAt(Place::Desktop, "C:\\D\\x.lnk", PlaceOutcome::NotFound)});
}

TEST(CheckTotals, CountsAndTheExitCodeTheyGive)
{
    // Totals are brace-initialized in column order; fields left out, such as replaced in every
    // case but the last, take their default value.
    struct Case {
        const char* name;
        std::vector<SectionCheck> sections;
        std::vector<Warning> fileWarnings;
        CheckTotals totals;   // sections, links, not found, no link, warnings, places without, replaced
        int exitCode;
    };
    // Two section warnings plus the one file warning in the "warnings" case make 3, so the count
    // adds section and file warnings together.
    SectionCheck warned = Linked("w");
    warned.warnings = {{WarningCode::DuplicateKey, "路径"}, {WarningCode::MissingName, "名称"}};
    // One header twice: the second writes both links again.
    std::vector<SectionCheck> twice = {Linked("a"), Linked("a")};
    // The marks must be set before counting: after it the first "a" section's two places are
    // replaced, so "replaced" counts 2 links, not 4, and 2 replaced.
    MarkReplacedPlaces(twice);
    const std::vector<Case> cases = {
        {"clean", {Linked("a"), Linked("b")}, {}, {2, 4, 0, 0, 0, 0}, kExitClean},
        {"nothing at all", {}, {}, {0, 0, 0, 0, 0, 0}, kExitClean},
        {"a place without its link", {HalfLinked("a")}, {}, {1, 1, 0, 0, 0, 1}, kExitAttention},
        {"refused everywhere", {Refused("a")}, {}, {1, 0, 0, 1, 0, 1}, kExitAttention},
        // A section that finds nothing counts none of its places.
        {"not found", {Linked("a"), Unfound("b")}, {}, {2, 2, 1, 0, 0, 0}, kExitAttention},
        {"warnings", {warned}, {{WarningCode::NoSections}}, {1, 2, 0, 0, 3, 0}, kExitAttention},
        // Links count link files: a replaced one is neither a link nor a place without.
        {"replaced", twice, {}, {2, 2, 0, 0, 0, 0, 2}, kExitClean},
    };
    for (const Case& c : cases) {
        CheckReport report;
        report.config.sections = c.sections;
        report.config.fileWarnings = c.fileWarnings;
        // CountCheck reads only the config, but its result is stored in the report because
        // CheckExitCode is given the whole report.
        report.totals = CountCheck(report.config);
        const CheckTotals& t = report.totals;
        // Comparing all columns as one vector shows every count of a failing case at once, not
        // just the first that differs.
        EXPECT_EQ(std::vector<int>({t.sections, t.links, t.notFound, t.noLink, t.warnings, t.placesWithoutLink,
                                    t.replaced}),
                  std::vector<int>({c.totals.sections, c.totals.links, c.totals.notFound, c.totals.noLink,
                                    c.totals.warnings, c.totals.placesWithoutLink, c.totals.replaced}))
            << c.name;
        EXPECT_EQ(CheckExitCode(report), c.exitCode) << c.name;
    }
}

// Each access failure listed fails the check even though the report has no sections and all totals
// are zero.
TEST(CheckTotals, AConfigThatCannotBeReadFails)
{
    for (ConfigAccess access : {ConfigAccess::Missing, ConfigAccess::Unreadable, ConfigAccess::PathTooLong}) {
        CheckReport report;
        report.access = access;
        EXPECT_EQ(CheckExitCode(report), kExitFailed);
    }
}

// Every flag is set, so the place counts as made.
PlaceResult Made()
{
    PlaceResult place;
    place.predicted = place.exists = place.writtenThisRun = place.made = true;
    return place;
}

// Predicted but not made, with an Unknown reason, which the "one place missing" case counts as not
// made.
PlaceResult NotMade()
{
    PlaceResult place;
    place.predicted = true;
    place.whyNot = NotMadeReason::Unknown;
    return place;
}

// A default PlaceResult stands for a place the plan never predicted, as for a refused or unfound
// section.
PlaceResult NotPredicted() { return {}; }

// Written this run but marked replaced instead of made, so it counts as replaced and neither made
// nor not made.
PlaceResult Replaced()
{
    PlaceResult place;
    place.predicted = place.exists = place.writtenThisRun = place.replaced = true;
    return place;
}

TEST(RunTotals, CountsAndTheExitCodeTheyGive)
{
    struct Case {
        const char* name;
        std::vector<SectionCheck> predicted;
        std::vector<SectionResult> results;
        // Restore.exe's own exit code; -1 in the "fault" case turns the result into kExitFailed
        // whatever was made.
        std::int32_t restoreExit;
        RunTotals totals;   // made, not made, not found, without link, replaced, placed elsewhere
        int exitCode;
    };
    std::vector<SectionCheck> twice = {Linked("a"), Linked("a")};
    MarkReplacedPlaces(twice);
    // An UnknownPlace warning adds one placed elsewhere per section, not per place: two links made
    // still give placedElsewhere 1.
    SectionCheck unknownPlace = Linked("a");
    unknownPlace.warnings = {{WarningCode::UnknownPlace, "启动项", "启动"}};
    SectionCheck refusedFolder = Linked("a");
    refusedFolder.warnings = {{WarningCode::StartMenuFolder, "开始菜单文件夹", "便携软件/工具"}};
    // DuplicateKey sends no link elsewhere, so this section counts like a plain linked one and
    // exits clean.
    SectionCheck otherWarning = Linked("a");
    otherWarning.warnings = {{WarningCode::DuplicateKey, "路径"}};
    // The same place warning on an unfound section adds nothing placed elsewhere; the section
    // counts as not found and without a link.
    SectionCheck unfoundPlace = Unfound("a");
    unfoundPlace.warnings = unknownPlace.warnings;
    const std::vector<Case> cases = {
        {"all made", {Linked("a"), Linked("b")}, {{{Made(), Made()}}, {{Made(), Made()}}}, 0, {4, 0, 0, 0},
         kExitClean},
        {"one place missing", {Linked("a")}, {{{Made(), NotMade()}}}, 0, {1, 1, 0, 0}, kExitAttention},
        // A section the plan gives no link is a section without one.
        {"refused", {Linked("a"), Refused("b")}, {{{Made(), Made()}}, {{NotPredicted()}}}, 0, {2, 0, 0, 1},
         kExitAttention},
        {"not found", {Unfound("a")}, {{{NotPredicted()}}}, 0, {0, 0, 1, 1}, kExitAttention},
        {"nothing predicted", {}, {}, 0, {0, 0, 0, 0}, kExitClean},
        // Restore.exe's fault outweighs everything it made.
        {"fault", {Linked("a")}, {{{Made(), Made()}}}, -1, {2, 0, 0, 0}, kExitFailed},
        // The earlier of two writers of one link file: neither made nor missing.
        {"replaced", twice, {{{Replaced(), Replaced()}}, {{Made(), Made()}}}, 0, {2, 0, 0, 0, 2, 0}, kExitClean},
        {"unknown place word", {unknownPlace}, {{{Made(), Made()}}}, 0, {2, 0, 0, 0, 0, 1}, kExitAttention},
        {"refused Start-menu folder", {refusedFolder}, {{{Made(), Made()}}}, 0, {2, 0, 0, 0, 0, 1},
         kExitAttention},
        {"a warning that moves no link", {otherWarning}, {{{Made(), Made()}}}, 0, {2, 0, 0, 0}, kExitClean},
        // Nothing found, nothing placed: the section is counted as not found.
        {"place word of a section not found", {unfoundPlace}, {{{NotPredicted()}}}, 0, {0, 0, 1, 1},
         kExitAttention},
    };
    for (const Case& c : cases) {
        RunReport report;
        report.prediction.config.sections = c.predicted;
        report.sections = c.results;
        // Ending normally makes the exit code depend on Restore.exe's code and the totals alone.
        report.run.end = RunEnd::Ended;
        report.run.exitCode = c.restoreExit;
        // Each results entry lines up with the predicted section at the same position in these
        // cases, one entry per section.
        report.totals = CountRun(report.prediction.config, report.sections);
        const RunTotals& t = report.totals;
        EXPECT_EQ(std::vector<int>({t.made, t.notMade, t.notFound, t.withoutLink, t.replaced, t.placedElsewhere}),
                  std::vector<int>({c.totals.made, c.totals.notMade, c.totals.notFound, c.totals.withoutLink,
                                    c.totals.replaced, c.totals.placedElsewhere}))
            << c.name;
        EXPECT_EQ(RunExitCode(report), c.exitCode) << c.name;
    }
}

// Every run end listed fails, even with no sections and zero totals, since the run gives no answer
// to count.
TEST(RunTotals, ARunThatCouldNotTellFails)
{
    for (RunEnd end : {RunEnd::RestoreMissing, RunEnd::ConfigUnreadable, RunEnd::NotStarted, RunEnd::TimedOut,
                       RunEnd::Stopped}) {
        RunReport report;
        report.run.end = end;
        EXPECT_EQ(RunExitCode(report), kExitFailed) << static_cast<int>(end);
    }
}

}  // namespace
