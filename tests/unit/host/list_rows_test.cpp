// The manager's list, notes and status line from check's and run's reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_tool/report_text.h"
#include "manager/list_rows.h"
#include "report_fixtures.h"

namespace {

using namespace report_fixtures;

struct RowText {
    std::size_t section;
    std::string name, place, status, program, link;
};

void ExpectRows(const std::vector<ListRow>& rows, const std::vector<RowText>& expected)
{
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(rows[i].section, expected[i].section);
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].place, expected[i].place);
        EXPECT_EQ(rows[i].status, expected[i].status);
        EXPECT_EQ(rows[i].program, expected[i].program);
        EXPECT_EQ(rows[i].link, expected[i].link);
    }
}

// [工具] on the desktop and in a Start-menu folder, [截图] refused on the
// desktop, [旧] found nowhere, [副本] writing [工具]'s desktop link again.
CheckReport SampleCheck()
{
    CheckReport report;
    report.configPath = "D:\\Tools\\config.ini";
    ConfigCheck& config = report.config;
    config.configPath = report.configPath;
    PlacePlan menu = PlaceAt(Place::StartMenu, "C:\\P\\工具\\Tool.lnk", PlaceOutcome::Link);
    menu.madeBelow = "工具";
    config.sections.push_back(FoundSection("工具", "Tool", kTool,
                                           {PlaceAt(Place::Desktop, kLink, PlaceOutcome::Link), menu}));
    config.sections.push_back(FoundSection(
        "截图", "CON", "E:\\Shot\\shot.exe",
        {PlaceAt(Place::Desktop, "C:\\Desk\\CON.lnk", PlaceOutcome::Refused, LinkRefusal::DeviceName)}));
    config.sections.push_back(UnfoundSection("旧", {"E:\\Old\\old.exe"},
                                             {PlaceAt(Place::Desktop, "C:\\Desk\\旧.lnk", PlaceOutcome::NotFound),
                                              PlaceAt(Place::Startup, "C:\\S\\旧.lnk", PlaceOutcome::NotFound)}));
    config.sections.push_back(FoundSection("副本", "Tool", kTool, {PlaceAt(Place::Desktop, kLink, PlaceOutcome::Link)}));
    MarkReplacedPlaces(config.sections);
    report.totals = CountCheck(config);
    return report;
}

TEST(ViewOfCheck, OneRowPerPlaceAndOneForASectionFoundNowhere)
{
    const ReportView view = ViewOfCheck(SampleCheck());
    ExpectRows(view.rows,
               {
                   {0, "Tool", "桌面", "会建立，但会被后面的 [副本] 替换", kTool, kLink},
                   {0, "Tool", "开始菜单（工具）", "会建立", kTool, "C:\\P\\工具\\Tool.lnk"},
                   {1, "CON", "桌面", "不会建立：名称是设备名（CON、NUL、COM1、LPT1 之类），不能作文件名",
                    "E:\\Shot\\shot.exe", "C:\\Desk\\CON.lnk"},
                   {2, "旧", "桌面、启动文件夹", "没找到", "", "C:\\Desk\\旧.lnk、C:\\S\\旧.lnk"},
                   {3, "Tool", "桌面", "会建立", kTool, kLink},
               });
    EXPECT_TRUE(view.problem.empty());
    ASSERT_EQ(view.details.size(), 4u);
    // The details are the text report's own lines for the section.
    EXPECT_EQ(view.details[2], CheckSectionLines(SampleCheck().config.sections[2], true));
    EXPECT_EQ(view.summary, CheckSummaryLine(CountCheck(SampleCheck().config), true));
}

TEST(ViewOfCheck, NotesAndStatusLine)
{
    CheckReport report = SampleCheck();
    report.config.encoding = ConfigEncoding::Utf8Bom;
    report.config.fileWarnings.push_back({WarningCode::MixedEncoding, "GBK", "2"});
    report.config.sections[1].warnings.push_back({WarningCode::UnknownKey, "名字", "名称"});
    report.writer = ShortcutWriterKind::ShellLink;
    const ReportView view = ViewOfCheck(report);
    ASSERT_EQ(view.notes.size(), 3u);
    EXPECT_EQ(view.notes[0].rfind("警告：文件混用了 GBK 和 UTF-8 两种编码", 0), 0u) << view.notes[0];
    EXPECT_EQ(view.notes[1], "[截图] 警告：" + WarningText(report.config.sections[1].warnings[0]));
    EXPECT_EQ(view.notes[2], WriterLines(ShortcutWriterKind::ShellLink)[1]);
    EXPECT_EQ(view.configLine, "配置文件：D:\\Tools\\config.ini    编码：UTF-8（带标记），Restore.exe 能读");
}

TEST(ViewOfCheck, AFileRestoreCannotReadMakesNoLinkAnywhere)
{
    CheckReport report = SampleCheck();
    report.config.encoding = ConfigEncoding::Utf16Be;
    for (const ListRow& row : ViewOfCheck(report).rows) {
        EXPECT_EQ(row.status.rfind("不会建立", 0) == 0 || row.status == "没找到", true) << row.status;
    }
    EXPECT_EQ(ViewOfCheck(report).rows[1].status, "不会建立：Restore.exe 读不了这种编码");
}

TEST(ViewOfCheck, AnUnreadableFileIsAProblemAndNoRows)
{
    const std::vector<std::pair<ConfigAccess, std::string>> cases = {
        {ConfigAccess::Missing, "找不到 D:\\Tools\\config.ini：Restore.exe 不会建任何快捷方式。"},
        {ConfigAccess::Unreadable, "读不了 D:\\Tools\\config.ini（被别的程序占用，或者它是文件夹？）"},
    };
    for (const auto& [access, text] : cases) {
        CheckReport report;
        report.configPath = "D:\\Tools\\config.ini";
        report.access = access;
        const ReportView view = ViewOfCheck(report);
        EXPECT_TRUE(view.rows.empty());
        EXPECT_EQ(view.problem, text);
    }
}

RunReport SampleRun(RunEnd end)
{
    RunReport report;
    report.restorePath = "D:\\Tools\\Restore.exe";
    report.prediction = SampleCheck();
    report.run.end = end;
    if (end != RunEnd::Ended) return report;
    PlaceResult made;
    made.predicted = made.exists = made.writtenThisRun = made.made = true;
    PlaceResult replaced;
    replaced.predicted = replaced.replaced = true;
    PlaceResult held;
    held.predicted = true;
    held.exists = true;
    held.whyNot = NotMadeReason::Held;
    report.sections = {SectionResult{{replaced, held}}, SectionResult{{PlaceResult{}}},
                       SectionResult{{PlaceResult{}, PlaceResult{}}}, SectionResult{{made}}};
    report.totals = CountRun(report.prediction.config, report.sections);
    return report;
}

TEST(ViewOfRun, RowsTellWhatCameBack)
{
    const ReportView view = ViewOfRun(SampleRun(RunEnd::Ended));
    ExpectRows(view.rows,
               {
                   {0, "Tool", "桌面", "被后面的 [副本] 替换", kTool, kLink},
                   {0, "Tool", "开始菜单（工具）", "没能建立：原来的快捷方式被别的程序占用着，替换不了", kTool,
                    "C:\\P\\工具\\Tool.lnk"},
                   {1, "CON", "桌面", "不会建立：名称是设备名（CON、NUL、COM1、LPT1 之类），不能作文件名",
                    "E:\\Shot\\shot.exe", "C:\\Desk\\CON.lnk"},
                   {2, "旧", "桌面、启动文件夹", "没找到", "", "C:\\Desk\\旧.lnk、C:\\S\\旧.lnk"},
                   {3, "Tool", "桌面", "已恢复", kTool, kLink},
               });
    EXPECT_TRUE(view.problem.empty());
    const RunReport report = SampleRun(RunEnd::Ended);
    EXPECT_EQ(view.details[0], RunSectionLines(report.prediction.config.sections[0], report.sections[0]));
    EXPECT_EQ(view.summary, RunSummaryLine(report.totals, 4));
}

TEST(ViewOfRun, ARunThatDidNotEndKeepsThePredictionAndSaysWhy)
{
    const std::vector<std::pair<RunEnd, std::size_t>> cases = {
        {RunEnd::TimedOut, 5}, {RunEnd::Stopped, 5}, {RunEnd::NotStarted, 5}, {RunEnd::RestoreMissing, 0}};
    for (const auto& [end, rows] : cases) {
        const RunReport report = SampleRun(end);
        const ReportView view = ViewOfRun(report);
        EXPECT_EQ(view.rows.size(), rows) << static_cast<int>(end);
        EXPECT_EQ(view.problem, end == RunEnd::RestoreMissing
                                    ? "RestoreManager.exe 旁边没有 Restore.exe（找的是 D:\\Tools\\Restore.exe）："
                                      "RestoreManager.exe 要和 Restore.exe、config.ini 放在同一个文件夹里。"
                                    : RunTroubleText(report));
        EXPECT_FALSE(view.problem.empty());
        if (rows > 0) {
            EXPECT_EQ(view.rows[4].status, "会建立");
        }
    }
}

TEST(ViewOfRun, AFaultOfRestoreIsToldBesideTheRows)
{
    RunReport report = SampleRun(RunEnd::Ended);
    report.run.exitCode = -1;
    report.errorLogPath = "D:\\Tools\\Restore.exe.Error.log";
    const ReportView view = ViewOfRun(report);
    EXPECT_EQ(view.rows.size(), 5u);
    EXPECT_NE(view.problem.find("D:\\Tools\\Restore.exe.Error.log"), std::string::npos) << view.problem;
}

}  // namespace
