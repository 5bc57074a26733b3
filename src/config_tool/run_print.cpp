// run's printer: the report as text for people or as JSON lines, and the
// progress while Restore.exe runs.
#include <windows.h>

#include <string>
#include <string_view>

#include "config_tool/console.h"
#include "config_tool/report_json.h"
#include "config_tool/report_text.h"
#include "config_tool/run.h"

namespace {

void PrintLines(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) PrintLine(line);
}

// Each place's extra JSON fields come from result.places[i], the same index as the place in the
// section's plan; ReadBack pushes one result per plan place in plan order, so the two line up.
void PrintSectionJson(const SectionCheck& section, const SectionResult& result)
{
    const auto extra = [&result](std::size_t i) { return RunPlaceJsonFields(result.places[i]); };
    PrintUtf8(SectionJson(section, extra, RunSectionJsonFields(section)) + "\n");
}

// Sections pair by index with the prediction's sections, which ReadBack follows one for one; the
// summary comes last, as one JSON line or one text line.
void PrintSections(const RunReport& report, bool json)
{
    const std::vector<SectionCheck>& predicted = report.prediction.config.sections;
    for (std::size_t i = 0; i < report.sections.size(); ++i) {
        json ? PrintSectionJson(predicted[i], report.sections[i])
             : PrintLines(RunSectionLines(predicted[i], report.sections[i]));
    }
    json ? PrintUtf8(RunSummaryJson(report) + "\n") : PrintLine(RunSummaryLine(report.totals, report.sections.size()));
}

// Only the start text opens the progress line and every second adds a dot; Ended closes it with a
// blank line after it, and NoLongerWaiting only ends the line of dots. An out-of-range stage gives
// empty text.
std::string_view ProgressText(const RunProgress& progress)
{
    switch (progress.stage) {
    case RunStage::Started: return "正在运行 Restore.exe，请稍候";
    case RunStage::StillRunning: return ".";
    case RunStage::Ended: return "运行完了。\r\n\r\n";
    case RunStage::NoLongerWaiting: return "\r\n";
    }
    return {};
}

}  // namespace

void PrintRunProgress(const RunProgress& progress, bool json)
{
    // Written as it is, without a line end of its own, where it cannot
    // spoil the report.
    const std::string_view text = ProgressText(progress);
    // With JSON the progress goes to the error stream, so standard output holds nothing but JSON
    // lines.
    HANDLE out = ::GetStdHandle(json ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD written = 0;
    ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void PrintRunReport(const RunReport& report, bool json)
{
    // Only an ended run has sections to show; otherwise JSON gets an error line and text gets
    // nothing here, and any trouble text then goes to the error stream in both modes.
    if (report.run.end == RunEnd::Ended) {
        PrintSections(report, json);
    } else if (json) {
        PrintUtf8(RunErrorJson(report) + "\n");
    }
    const std::string trouble = RunTroubleText(report);
    if (!trouble.empty()) PrintError(trouble);
}

int RunRestore(const std::string& restorePath, const std::string& configPath, bool json,
               std::optional<unsigned long> waitSeconds)
{
    RunWatch watch;
    ProgressLine checked(CheckedText);
    ProgressLine readBack(ReadBackText);
    watch.checked = checked.Callback();
    watch.readBack = readBack.Callback();
    // The heading comes before the wait, so that the user reads what is
    // planned while Restore.exe runs.
    if (!json) {
        // Closes the checked progress line before the heading, so the heading does not land on it.
        watch.predicted = [&checked](const CheckReport& prediction) {
            checked.Finish();
            for (const std::string& line : FileHeadingLines(prediction.config)) PrintLine(line);
        };
    } else {
        watch.predicted = [&checked](const CheckReport&) { checked.Finish(); };
    }
    watch.progress = [json](const RunProgress& progress) { PrintRunProgress(progress, json); };
    const RunReport report = MakeRunReport(restorePath, configPath, waitSeconds, watch);
    // Called again here because MakeRunReport returns before the prediction callback when
    // Restore.exe is missing or config.ini cannot be read.
    checked.Finish();
    readBack.Finish();
    PrintRunReport(report, json);
    return RunExitCode(report);
}
