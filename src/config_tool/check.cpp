#include "config_tool/check.h"

#include <string>

#include "config_tool/console.h"
#include "config_tool/progress.h"
#include "config_tool/report_json.h"
#include "config_tool/report_text.h"

namespace {

// windowsReads false: the lines tell what this machine reads, which is not
// what Restore.exe on Windows does with the file.
void PrintPlaces(const SectionCheck& section, bool windowsReads)
{
    for (std::size_t i = 0; i < section.plan.places.size(); ++i) {
        const PlacePlan& place = section.plan.places[i];
        const std::string label = std::string("  ") + PlaceName(place.place) + "：";
        if (place.MakesLink()) {
            const ReplacedPlace* replaced = section.ReplacedAt(i);
            PrintLine(label + (windowsReads ? "将建立快捷方式：" : "（只在这台电脑上）会建快捷方式：") +
                      place.linkPath +
                      (replaced != nullptr ? "，但会" + ReplacedText(*replaced) : ""));
        } else if (place.linkPath.empty()) {
            PrintLine(label + "不建快捷方式：" + NoLinkText(place, section));
        } else {
            PrintLine(label + "不会建快捷方式 " + place.linkPath + "：" + NoLinkText(place, section));
        }
    }
}

void PrintFound(const SectionCheck& section, const CandidateTry& found)
{
    const ShortcutPlan& shortcut = section.plan.shortcut;
    const char drive[3] = {shortcut.targetPath[0], ':', '\0'};
    PrintLine(std::string("  找到：") + CandidateKey(found) + "（第 " + std::to_string(found.number) +
              " 个路径），在 " + drive + " 盘");
    PrintLine("  目标：" + shortcut.targetPath);
    PrintLine("  起始位置：" + shortcut.workingDirectory);
    PrintLine("  图标：" + IconText(found));
    PrintLine("  参数：" + (shortcut.arguments.empty() ? "（无）" : shortcut.arguments));
    for (const std::string& line : MovedArgumentLines(section.plan)) PrintLine(line);
}

void PrintSectionText(const SectionCheck& section, bool windowsReads)
{
    PrintLine("[" + section.section + "]  名称：" + section.entry.Name);
    if (const CandidateTry* found = section.plan.Found()) {
        PrintPlaces(section, windowsReads);
        PrintFound(section, *found);
    } else {
        PrintLine("  找不到目标，不建快捷方式" + LinkPathsText(section) + "。");
        for (const std::string& line : TriedLines(section)) PrintLine(line);
    }
    for (const Warning& warning : section.warnings) PrintLine("  警告：" + WarningText(warning));
    PrintLine();
}

void PrintSummaryText(const CheckTotals& totals, bool windowsReads)
{
    if (!windowsReads) {
        PrintLine("合计：在 Windows 上不建任何快捷方式（Restore.exe 读不了这种编码）。这台电脑读到 " +
                  std::to_string(totals.sections) + " 节，" + std::to_string(totals.warnings) +
                  " 条警告。");
        return;
    }
    const std::string replaced =
        totals.replaced > 0 ? "（另有 " + std::to_string(totals.replaced) + " 个会被后面的替换）" : "";
    PrintLine("合计：" + std::to_string(totals.sections) + " 节，将建 " +
              std::to_string(totals.links) + " 个快捷方式" + replaced + "，" + std::to_string(totals.notFound) +
              " 节找不到目标，" + std::to_string(totals.noLink) + " 节找到目标但不建快捷方式，" +
              std::to_string(totals.warnings) + " 条警告。");
}

void PrintText(const CheckReport& report)
{
    const ConfigCheck& config = report.config;
    for (const std::string& line : FileHeadingLines(config)) PrintLine(line);
    const bool windowsReads = ProgramReads(config.encoding);
    for (const SectionCheck& section : config.sections) PrintSectionText(section, windowsReads);
    PrintSummaryText(report.totals, windowsReads);
    for (const std::string& line : WriterLines(report.writer)) PrintLine(line);
}

void PrintJson(const CheckReport& report)
{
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
    if (report.access == ConfigAccess::Missing) report.similarNames = SimilarConfigNames(configPath);
    if (report.access != ConfigAccess::Readable) return report;

    report.config = CheckConfig(configPath, read.bytes, progress);
    report.totals = CountCheck(report.config);
    report.writer = WriterThisMachineUses();
    return report;
}

void PrintCheckReport(const CheckReport& report, bool json)
{
    if (report.access != ConfigAccess::Readable) {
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
    checked.Finish();
    PrintCheckReport(report, json);
    return CheckExitCode(report);
}
