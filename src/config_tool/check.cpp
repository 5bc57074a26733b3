/*
 * Runs the check command in three steps. MakeCheckReport reads config.ini once; only when the file
 * is readable does it fill in the checked sections, the totals and the shortcut writer kind.
 * PrintCheckReport then prints the report as text or as JSON lines, or prints an access error.
 * RunCheck joins the two with a progress line and returns the exit code.
 */
#include "config_tool/check.h"

#include <string>

#include "config_tool/console.h"
#include "config_tool/progress.h"
#include "config_tool/report_json.h"
#include "config_tool/report_text.h"

namespace {

void PrintText(const CheckReport& report)
{
    const ConfigCheck& config = report.config;
    for (const std::string& line : FileHeadingLines(config)) PrintLine(line);
    // Computed once and handed to each section's lines and to the summary, so they agree on how
    // Windows reads the file.
    const bool windowsReads = ProgramReads(config.encoding);
    for (const SectionCheck& section : config.sections) {
        for (const std::string& line : CheckSectionLines(section, windowsReads)) PrintLine(line);
    }
    PrintLine(CheckSummaryLine(report.totals, windowsReads));
    for (const std::string& line : WriterLines(report.writer)) PrintLine(line);
}

void PrintJson(const CheckReport& report)
{
    // One JSON object per section, each on its own line, with the summary object last.
    for (const SectionCheck& section : report.config.sections) PrintUtf8(SectionJson(section, {}) + "\n");
    PrintUtf8("{\"summary\": {" + CheckSummaryJsonFields(report) + "}}\n");
}

}  // namespace

CheckReport MakeCheckReport(const std::string& configPath, const WorkProgress& progress)
{
    CheckReport report;
    report.configPath = configPath;
    // Read once: a file that changes meanwhile cannot tell the encoding one
    // thing and the scan of its lines another.
    const ConfigRead read = ReadConfigOnce(configPath);
    report.access = read.access;
    // Similar names are looked up only for a missing file.
    if (report.access == ConfigAccess::Missing) report.similarNames = SimilarConfigNames(configPath);
    // For an unreadable or missing file, config, totals and writer keep their defaults.
    if (report.access != ConfigAccess::Readable) return report;

    report.config = CheckConfig(configPath, read.bytes, progress);
    report.totals = CountCheck(report.config);
    report.writer = WriterThisMachineUses();
    return report;
}

void PrintCheckReport(const CheckReport& report, bool json)
{
    if (report.access != ConfigAccess::Readable) {
        // With json, the error object also goes to standard output; the text error is given on the
        // error stream in both modes.
        if (json) PrintUtf8(AccessErrorJson(report) + "\n");
        PrintError(AccessErrorText(report.configPath, report.access, report.similarNames));
        return;
    }
    json ? PrintJson(report) : PrintText(report);
}

int RunCheck(const std::string& configPath, bool json)
{
    ProgressLine checked(CheckedText);
    const CheckReport report = MakeCheckReport(configPath, checked.Callback());
    // The progress line is ended before any report line is printed.
    checked.Finish();
    PrintCheckReport(report, json);
    return CheckExitCode(report);
}
