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

std::string PlaceText(const SectionCheck& section, std::size_t index, const PlaceResult& result)
{
    const PlacePlan& place = section.plan.places[index];
    const std::string label = std::string("  ") + PlaceName(place.place) + "：";
    if (result.made) return label + "已恢复 " + place.linkPath;
    if (const ReplacedPlace* replaced = section.ReplacedAt(index); result.replaced && replaced != nullptr) {
        return label + place.linkPath + " " + ReplacedText(*replaced);
    }
    if (result.predicted) return label + "没能建立 " + place.linkPath + "：" + NotMadeText(place, result);
    if (place.linkPath.empty()) return label + "不建快捷方式：" + NoLinkText(place, section);
    return label + "不建快捷方式 " + place.linkPath + "：" + NoLinkText(place, section);
}

void PrintSectionText(const SectionCheck& section, const SectionResult& result)
{
    PrintLine("[" + section.section + "]  名称：" + section.entry.Name);
    if (section.plan.Found() == nullptr) {
        PrintLine("  没找到目标，没有建快捷方式" + LinkPathsText(section) + "。");
        for (const std::string& line : TriedLines(section)) PrintLine(line);
    } else {
        for (std::size_t i = 0; i < result.places.size(); ++i) {
            PrintLine(PlaceText(section, i, result.places[i]));
        }
        PrintLine("  目标：" + section.plan.shortcut.targetPath);
    }
    for (const Warning& warning : section.warnings) PrintLine("  警告：" + WarningText(warning));
    if (section.LinkGoesElsewhere()) PrintLine("  " + ElsewhereText() + "。");
    PrintLine();
}

void PrintSummaryText(const RunTotals& totals, std::size_t sections)
{
    const std::string replaced =
        totals.replaced > 0 ? "（另有 " + std::to_string(totals.replaced) + " 个被后面的替换）" : "";
    const std::string elsewhere =
        totals.placedElsewhere > 0
            ? "，" + std::to_string(totals.placedElsewhere) + " 节的快捷方式没有放在 config.ini 写的位置"
            : "";
    PrintLine("合计：" + std::to_string(sections) + " 节，已恢复 " + std::to_string(totals.made) +
              " 个快捷方式" + replaced + "，没能建立 " + std::to_string(totals.notMade) + " 个，" +
              std::to_string(totals.notFound) + " 节没找到目标，" +
              std::to_string(totals.withoutLink) + " 节一个快捷方式也没有" + elsewhere + "。");
}

void PrintSectionJson(const SectionCheck& section, const SectionResult& result)
{
    const auto extra = [&result](std::size_t i) { return RunPlaceJsonFields(result.places[i]); };
    PrintUtf8(SectionJson(section, extra, RunSectionJsonFields(section)) + "\n");
}

void PrintSections(const RunReport& report, bool json)
{
    const std::vector<SectionCheck>& predicted = report.prediction.config.sections;
    for (std::size_t i = 0; i < report.sections.size(); ++i) {
        json ? PrintSectionJson(predicted[i], report.sections[i])
             : PrintSectionText(predicted[i], report.sections[i]);
    }
    json ? PrintUtf8(RunSummaryJson(report) + "\n") : PrintSummaryText(report.totals, report.sections.size());
}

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
    HANDLE out = ::GetStdHandle(json ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD written = 0;
    ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void PrintRunReport(const RunReport& report, bool json)
{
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
        watch.predicted = [&checked](const CheckReport& prediction) {
            checked.Finish();
            for (const std::string& line : FileHeadingLines(prediction.config)) PrintLine(line);
        };
    } else {
        watch.predicted = [&checked](const CheckReport&) { checked.Finish(); };
    }
    watch.progress = [json](const RunProgress& progress) { PrintRunProgress(progress, json); };
    const RunReport report = MakeRunReport(restorePath, configPath, waitSeconds, watch);
    checked.Finish();
    readBack.Finish();
    PrintRunReport(report, json);
    return RunExitCode(report);
}
