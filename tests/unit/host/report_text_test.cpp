// The texts for people that check's and run's reports are made of.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config_tool/report_text.h"
#include "report_fixtures.h"

namespace {

using namespace report_fixtures;

TEST(WarningText, ComposesWhatTheKeyAndDetailSay)
{
    // The texts depend on key and detail: a suggestion clause only when a detail is given,
    // different wildcard texts for the folder and the file part, and a code-page text naming the
    // key, or the section name when the key is empty.
    const std::vector<std::pair<Warning, std::string>> cases = {
        {{WarningCode::UnknownKey, "路径备用1", "路径备用2"},
         "键“路径备用1”不是 Restore.exe 认识的键，它不看这个键；是不是想写“路径备用2”？"},
        {{WarningCode::UnknownKey, "颜色"}, "键“颜色”不是 Restore.exe 认识的键，它不看这个键"},
        {{WarningCode::Wildcard, "路径", "E:\\A*\\t.exe"},
         "路径=E:\\A*\\t.exe 的文件夹部分有通配符（* 或 ?）：Restore.exe 查找时文件夹不能是通配符，什么也找不到"},
        {{WarningCode::Wildcard, "路径", "E:\\A\\t*.exe"},
         "路径=E:\\A\\t*.exe 有通配符（* 或 ?）：Restore.exe 把它当作查找，找到匹配的文件也只会建一个目标就是"
         "“E:\\A\\t*.exe”本身的快捷方式，打不开任何程序；请写出文件的完整名称"},
        {{WarningCode::OutsideCodePage, "名称", "U+00E9", 3},
         "“名称”（第 3 行）里的字符 U+00E9 在代码页 936（GBK）里没有，Restore.exe 读到的是“?”，"
         "名称里有“?”就不会建快捷方式；请换成 GBK 里有的字符"},
        {{WarningCode::OutsideCodePage, "路径备用2", "U+00E9", 4},
         "“路径备用2”（第 4 行）里的字符 U+00E9 在代码页 936（GBK）里没有，Restore.exe 读到的是“?”，"
         "路径里的“?”会匹配任意一个字符，多半找不到目标；请换成 GBK 里有的字符"},
        {{WarningCode::OutsideCodePage, "", "U+00E9", 1},
         "节名（第 1 行）里的字符 U+00E9 在代码页 936（GBK）里没有，Restore.exe 读到的是“?”；请换成 GBK 里有的字符"},
        {{WarningCode::FullwidthBrackets, "", "【a】", 2},
         "第 2 行“【a】”用的是全角方括号，不是节名（节名要用半角“[ ]”）：它下面的键不属于任何一节，Restore.exe 不看"},
        {{WarningCode::FullwidthBrackets, "a", "【b】", 5},
         "第 5 行“【b】”用的是全角方括号，不是节名（节名要用半角“[ ]”）：它下面的键都算在前面的节 [a] 里"},
        {{WarningCode::MixedEncoding, "GBK", "2、4"},
         "文件混用了 GBK 和 UTF-8 两种编码：第 2、4 行是 GBK，其余有中文的行是 UTF-8；Restore.exe 整个文件只按一种编码读，"
         "另一种编码的行里的键名和值都成了乱码。请把整个文件用同一种编码保存（记事本“另存为”时选一种编码）"},
        {{WarningCode::SectionsCut, "x9", "12"},
         "节名太多，超出 Restore.exe 读节名用的 204800 字节：从 [x9] 起的 12 节 Restore.exe 看不到，不会建快捷方式"},
        {{WarningCode::DuplicateName, "first", kLink},
         "和前面的节 [first] 建同一个快捷方式 C:\\Desk\\Tool.lnk：后面的会替换前面的"},
        {{WarningCode::FolderNotWritable, "", "D:\\Tools\\"},
         "Restore.exe 所在的文件夹 D:\\Tools\\ 写不进去（只读的盘，或者这个用户没有写入权限），它的日志不会写下来"},
        {{WarningCode::StartupOffSystemDrive, "C:", "E:\\Apps\\tool.exe"},
         "启动文件夹里的快捷方式指向 E:\\Apps\\tool.exe，它不在系统盘 C: 上：下次登录之前这个盘的盘符可能会变"
         "（或者盘不在），那时登录就打不开它"},
        // Restore.exe itself, in any letter case: the advice where to keep it.
        {{WarningCode::StartupOffSystemDrive, "C:", "D:\\Tools\\restore.EXE"},
         "启动文件夹里的快捷方式指向 D:\\Tools\\restore.EXE，它不在系统盘 C: 上：下次登录之前这个盘的盘符可能会变"
         "（或者盘不在），那时登录就打不开它，也就没有什么来修好快捷方式了；请把 Restore.exe 和 config.ini "
         "放在系统盘上自己的用户文件夹里（例如 %USERPROFILE%\\Restore），不要放在 C:\\ 下新建的文件夹里"
         "（别的用户通常也能改那里的文件）"},
        {{WarningCode::StartupOffSystemDrive, "C:", "D:\\Tools\\NotRestore.exe"},
         "启动文件夹里的快捷方式指向 D:\\Tools\\NotRestore.exe，它不在系统盘 C: 上：下次登录之前这个盘的盘符可能会变"
         "（或者盘不在），那时登录就打不开它"},
    };
    // Streaming the expected text names the failing case in the gtest output.
    for (const auto& [warning, text] : cases) EXPECT_EQ(WarningText(warning), text) << text;
}

TEST(WarningText, EveryCodeHasItsOwnText)
{
    std::vector<std::string> texts;
    // Every code from 0 to the last gets the same key and detail, so two codes whose texts
    // coincide are caught by the count check.
    for (int code = 0; code <= static_cast<int>(WarningCode::StartupOffSystemDrive); ++code) {
        const std::string text = WarningText({static_cast<WarningCode>(code), "k", "d"});
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 0) << code << ": " << text;
        texts.push_back(text);
    }
}

TEST(ReplacedText, TheLaterSectionOrTheLaterPlace)
{
    // A later section is named in brackets; bySameSection switches the text to the later place of
    // the same section.
    ReplacedPlace bySection;
    bySection.by = "截图";
    EXPECT_EQ(ReplacedText(bySection), "被后面的 [截图] 替换");
    ReplacedPlace byPlace = bySection;
    byPlace.bySameSection = true;
    byPlace.byPlace = Place::Startup;
    EXPECT_EQ(ReplacedText(byPlace), "被本节后面的启动文件夹替换");
}

TEST(NoLinkText, TellsThePlacesReasonElseTheWritersOwn)
{
    // 30 two-byte characters: 60 bytes, but 30 characters as Windows counts.
    std::string longLink = "C:\\";
    // "C:\\" is 3 characters, the 30 "长" are 30 and ".lnk" is 4, so the text must say 37, where
    // counting bytes would give 67.
    for (int i = 0; i < 30; ++i) longLink += "长";
    longLink += ".lnk";
    struct Case {
        PlacePlan place;
        std::string text;
    };
    // NoFolder's text ignores the link path, and a place that makes its link has no text at all.
    const std::vector<Case> cases = {
        {PlaceAt(Place::StartMenu, "", PlaceOutcome::NoFolder),
         "系统没有报告当前用户的开始菜单的“程序”文件夹（被删除或改名了？）"},
        {PlaceAt(Place::Desktop, kLink, PlaceOutcome::Link), ""},
        {PlaceAt(Place::Desktop, longLink, PlaceOutcome::Refused, LinkRefusal::PathTooLong),
         "快捷方式的完整路径有 37 个字符，超过 259"},
        {PlaceAt(Place::Desktop, kLink, PlaceOutcome::Refused, LinkRefusal::OldLinkReadOnly),
         "已有一个只读的 C:\\Desk\\Tool.lnk，Restore.exe 不会替换它"},
        {PlaceAt(Place::Desktop, kLink, PlaceOutcome::Refused, LinkRefusal::InvalidName),
         "名称含有文件名里不能有的字符（* ? < > | \"）"},
    };
    for (const Case& c : cases) {
        // Each place is wrapped in a found section, because NoLinkText takes the section as well
        // as the place.
        const SectionCheck section = FoundSection("s", "Tool", kTool, {c.place});
        EXPECT_EQ(NoLinkText(section.plan.places[0], section), c.text) << c.text;
    }

    PlacePlan blocked = PlaceAt(Place::StartMenu, kLink, PlaceOutcome::FolderBlocked);
    // madeBelow is the start menu subfolder the text names, shared by the FolderBlocked and
    // FolderIsLink texts.
    blocked.madeBelow = "工具\\图像";
    EXPECT_EQ(NoLinkText(blocked, {}), "开始菜单里的文件夹 工具\\图像 建不了：路径上有一个同名的文件");
    blocked.outcome = PlaceOutcome::FolderIsLink;
    EXPECT_EQ(NoLinkText(blocked, {}), "开始菜单里的文件夹 工具\\图像 的路径上有符号链接或连接点，"
                                       "它可能通到开始菜单以外的地方，Restore.exe 不从那里走");
    const SectionCheck dots =
        FoundSection("s", "..", kTool, {PlaceAt(Place::Desktop, "C:\\.lnk", PlaceOutcome::NoFileName)});
    EXPECT_EQ(NoLinkText(dots.plan.places[0], dots),
              "名称“..”留不下文件名（空、只有点和空格，或以 \\、/、: 结尾），"
              "快捷方式会叫“.lnk”或跑到文件夹以外，Restore.exe 不建它");

    // A '?' that came from a character the code page lacks: that character
    // is the reason.
    SectionCheck lost = FoundSection(
        "s", "T?", kTool, {PlaceAt(Place::Desktop, "C:\\T?.lnk", PlaceOutcome::Refused, LinkRefusal::InvalidName)});
    // The code-page warning on 名称 turns the InvalidName text into one naming the lost character
    // U+00E9.
    lost.warnings.push_back({WarningCode::OutsideCodePage, "名称", "U+00E9", 2});
    EXPECT_EQ(NoLinkText(lost.plan.places[0], lost),
              "名称里的字符 U+00E9 在代码页 936（GBK）里没有，Restore.exe 读到的是“?”，而文件名里不能有“?”");
}

TEST(IconText, TheIconOrWhyThereIsNone)
{
    struct Case {
        std::string configured, chosen, location, text;
    };
    // A found icon location is shown as is; with no location, the text names the configured icon,
    // and also the chosen one when it differs after moving to the target's drive.
    const std::vector<Case> cases = {
        {"E:\\a.ico", "E:\\a.ico", "E:\\a.ico", "E:\\a.ico"},
        {"", "", "", "无（没有配置图标）"},
        {"E:\\a.ico", "E:\\a.ico", "", "无（E:\\a.ico 不存在）"},
        {"F:\\a.ico", "E:\\a.ico", "", "无（F:\\a.ico 不存在，换到目标所在盘的 E:\\a.ico 也不存在）"},
    };
    for (const Case& c : cases) {
        CandidateTry found;
        found.icon = c.configured;
        found.finding.chosenIcon = c.chosen;
        found.finding.iconLocation = c.location;
        EXPECT_EQ(IconText(found), c.text);
    }
}

TEST(AccessErrorText, NamesTheFileAndWhatToDo)
{
    EXPECT_EQ(AccessErrorText("D:\\T\\config.ini", ConfigAccess::Missing, {}),
              "找不到 D:\\T\\config.ini：Restore.exe 不会建任何快捷方式。");
    // The similar names are joined with 、 and followed by advice to rename.
    EXPECT_EQ(AccessErrorText("D:\\T\\config.ini", ConfigAccess::Missing, {"config.ini.txt", "config.txt"}),
              "找不到 D:\\T\\config.ini：Restore.exe 不会建任何快捷方式。旁边有 config.ini.txt、config.txt："
              "Windows 隐藏了已知的扩展名，它在资源管理器里看起来像 config.ini；请把它改名为 config.ini。");
    EXPECT_EQ(AccessErrorText("D:\\T\\config.ini", ConfigAccess::Unreadable, {}),
              "读不了 D:\\T\\config.ini（被别的程序占用，或者它是文件夹？）");
    // Counted in characters: "配置" is two of them, in four bytes.
    EXPECT_EQ(AccessErrorText("D:\\配置\\config.ini", ConfigAccess::PathTooLong, {}),
              "路径太长：D:\\配置\\config.ini 有 16 个字符，超过 259，Windows 的 ANSI 文件函数打不开它，"
              "Restore.exe 也读不了。请把文件夹放到路径短一些的地方。");
}

TEST(FileHeadingLines, TheFileItsEncodingAndItsWarnings)
{
    ConfigCheck config;
    config.configPath = "D:\\T\\config.ini";
    config.fileWarnings.push_back({WarningCode::NoSections});
    // With the encoding left at its default the line reads GBK (ANSI); every warning gets its own
    // line, and an empty line ends the block.
    EXPECT_EQ(FileHeadingLines(config),
              (std::vector<std::string>{"配置文件：D:\\T\\config.ini", "编码：GBK（ANSI），Restore.exe 能读",
                                        "警告：文件里没有一节，Restore.exe 什么也不做", ""}));

    config.encoding = ConfigEncoding::Utf16Be;
    config.fileWarnings = {};
    // An encoding Restore.exe cannot read replaces the warning lines with a notice that nothing
    // will be built.
    EXPECT_EQ(FileHeadingLines(config),
              (std::vector<std::string>{"配置文件：D:\\T\\config.ini", "编码：UTF-16BE（带标记），Restore.exe 读不了",
                                        "在 Windows 上，Restore.exe 读不了这个文件，一个快捷方式也不会建。"
                                        "下面各节只是这台电脑读到的内容。",
                                        ""}));
}

TEST(TriedLines, EachCandidateAndWhereItWasTried)
{
    SectionCheck section = UnfoundSection("s", {"E:", "E:\\a.exe", "X:b.exe"}, {});
    // UnfoundSection gave the third candidate two tries; clearing them gives the no-fixed-drive
    // form. The first candidate is labelled 路径, later ones 路径备用 with their number.
    section.plan.candidates[2].finding.tried.clear();   // no fixed drive to try
    EXPECT_EQ(TriedLines(section), (std::vector<std::string>{
                                       "    路径：空或只有盘符，不试",
                                       "    路径备用2：E:\\a.exe，试过：",
                                       "      C:\\a.exe",
                                       "      D:\\a.exe",
                                       "    路径备用3：X:b.exe（没有固定磁盘可试）",
                                   }));
}

TEST(LinkPathsText, TheLinksOfThePlacesThatHaveAFolder)
{
    const SectionCheck none = UnfoundSection("s", {"E:\\a.exe"},
                                             {PlaceAt(Place::Desktop, "", PlaceOutcome::NotFound)});
    // Places with an empty link are skipped; with none left the text is empty, otherwise the links
    // are joined with 、 inside parentheses.
    EXPECT_EQ(LinkPathsText(none), "");
    const SectionCheck two = UnfoundSection("s", {"E:\\a.exe"},
                                            {PlaceAt(Place::Desktop, "C:\\D\\a.lnk", PlaceOutcome::NotFound),
                                             PlaceAt(Place::StartMenu, "", PlaceOutcome::NotFound),
                                             PlaceAt(Place::Startup, "C:\\S\\a.lnk", PlaceOutcome::NotFound)});
    EXPECT_EQ(LinkPathsText(two), "（C:\\D\\a.lnk、C:\\S\\a.lnk）");
}

TEST(WriterLines, TheFallbackIsWarnedOf)
{
    EXPECT_EQ(WriterLines(ShortcutWriterKind::ShellObject).size(), 1u);
    const std::vector<std::string> fallback = WriterLines(ShortcutWriterKind::ShellLink);
    ASSERT_EQ(fallback.size(), 2u);
    EXPECT_EQ(fallback[0], "写快捷方式用：系统自己的快捷方式对象（IShellLinkW）");
    // rfind with position 0 only matches at the start, so this checks that the second line begins
    // with the warning label.
    EXPECT_EQ(fallback[1].rfind("警告：", 0), 0u);
}

TEST(NotMadeText, TheReasonWithWhatCameBack)
{
    const SectionCheck section = FoundSection("s", "Tool", kTool, {PlaceAt(Place::Desktop, kLink, PlaceOutcome::Link)});
    const PlacePlan& place = section.plan.places[0];
    PlaceResult differs;
    differs.whyNot = NotMadeReason::ReadBackDiffers;
    differs.readBack.loaded = true;
    differs.readBack.target = L"E:\\其它\\tool.exe";
    differs.readBack.workingDirectory = L"E:\\";
    // Each differing field is reported with what was read and what was expected from the section's
    // shortcut, in the order listed here.
    differs.differing = {LinkField::Target, LinkField::WorkingDirectory};
    PlaceResult unreadable = differs;
    // With loaded false the differing list is ignored and the text says the link could not be read
    // at all.
    unreadable.readBack.loaded = false;
    PlaceResult folder;
    folder.whyNot = NotMadeReason::FolderReadOnly;
    const std::vector<std::pair<PlaceResult, std::string>> cases = {
        {differs, "建了，但读出来不对：目标是“E:\\其它\\tool.exe”，预计“E:\\Apps\\tool.exe”；"
                  "起始位置是“E:\\”，预计“E:\\Apps\\”"},
        {unreadable, "建了，但系统的快捷方式对象读不了它"},
        {folder, "文件夹 C:\\Desk\\ 写不进去（只读，或者没有写入权限）"},
    };
    for (const auto& [result, text] : cases) EXPECT_EQ(NotMadeText(place, result), text);
}

TEST(RunTroubleText, WhyRestoreCouldNotTellOrItsFault)
{
    RunReport report;
    report.restorePath = "D:\\T\\Restore.exe";
    report.errorLogPath = "D:\\T\\Restore.exe.Error.log";
    report.waitSeconds = 180;
    report.prediction.configPath = "D:\\T\\config.ini";
    report.prediction.access = ConfigAccess::Unreadable;
    report.run.startError = 193;
    const std::vector<std::pair<RunEnd, std::string>> cases = {
        {RunEnd::RestoreMissing, "RestoreConfig.exe 旁边没有 Restore.exe（找的是 D:\\T\\Restore.exe）："
                                 "run 要和 Restore.exe、config.ini 放在同一个文件夹里。"},
        {RunEnd::ConfigUnreadable, "读不了 D:\\T\\config.ini（被别的程序占用，或者它是文件夹？）"},
        {RunEnd::NotStarted, "启动不了 D:\\T\\Restore.exe（错误 193）。"},
        {RunEnd::TimedOut, "Restore.exe 运行了 180 秒还没有结束，不再等它（它还在运行）。"},
        {RunEnd::Ended, ""},
    };
    // The restore and error-log paths, the 180-second wait and start error 193 each reach their
    // own text; ConfigUnreadable reuses the access-error text.
    for (const auto& [end, text] : cases) {
        report.run.end = end;
        EXPECT_EQ(RunTroubleText(report), text);
    }
    // The loop ended on RunEnd::Ended, so a nonzero exit code is what turns Ended into the fault
    // text naming the error log.
    report.run.exitCode = -1;
    EXPECT_EQ(RunTroubleText(report),
              "Restore.exe 出了故障（退出码 -1），详情在它的错误日志 D:\\T\\Restore.exe.Error.log 里。");
    // Stopped must give some text; its wording is not pinned here.
    report.run.end = RunEnd::Stopped;
    EXPECT_NE(RunTroubleText(report), "");
}

}  // namespace
