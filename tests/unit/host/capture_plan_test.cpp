// capture's plan from shortcuts already read, on a machine of three folders
// and a few files: which links it skips and why, what it tells, and what
// config.ini becomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "config_tool/capture_plan.h"
#include "config_tool/capture_print.h"
#include "config_tool/config_rewrite.h"
#include "rules/candidate.h"
#include "rules/drive_paths.h"
#include "shell/path_parts.h"

namespace {

// The fixed folder each place stands for on the fake machine. The Startup folder lies inside the
// Start-menu folder, so Start-menu and Startup link paths share a prefix.
std::string FolderOf(Place place)
{
    // Only an out-of-range Place value falls through to the empty string below.
    switch (place) {
    case Place::Desktop: return "C:\\Users\\u\\Desktop\\";
    case Place::StartMenu: return "C:\\Users\\u\\Programs\\";
    case Place::Startup: return "C:\\Users\\u\\Programs\\StartUp\\";
    }
    return {};
}

// Links go to <folder>[<Start-menu folder>\]<名称>.lnk; a candidate is found
// when its path is one of the machine's files.
class FakeMachine final : public CaptureMachine {
public:
    // `files` are the only paths that exist on this machine; everything else is treated as absent.
    explicit FakeMachine(std::vector<std::string> files) : files_(std::move(files)) {}

    std::vector<std::string> LinkPathsOf(const ShortcutEntry& entry) const override
    {
        std::vector<std::string> paths;
        for (Place place : ParsePlaces(entry.Places).places) {
            std::string path = FolderOf(place);
            // The Start-menu folder is added only for the Start menu; a Startup link goes straight
            // into its folder even when the entry names one.
            if (place == Place::StartMenu && !entry.StartMenuFolder.empty()) path += entry.StartMenuFolder + "\\";
            path += entry.Name;
            // The extension test ignores ASCII case, so a name already ending in ".LNK" gets no
            // second one.
            if (!text::EndsWithIgnoringAsciiCase(path, ".lnk")) path += ".lnk";
            paths.push_back(path);
        }
        return paths;
    }

    // Walks the entry's candidates in CandidatesOf order and takes the first that names a path on
    // a drive and is one of the machine's files. The working folder is that path's parent
    // directory, and the icon is kept only if it is also a file. With no such candidate, nothing
    // counts as made.
    std::optional<MadeShortcut> FindMade(const ShortcutEntry& entry) const override
    {
        for (const EntryCandidate& candidate : CandidatesOf(entry)) {
            if (NamesNothingOnDrive(candidate.path) || !Has(candidate.path)) continue;
            return MadeShortcut{candidate.path, ParentDirectoryOf(candidate.path),
                                Has(candidate.icon) ? candidate.icon : std::string()};
        }
        return std::nullopt;
    }

private:
    // Linear, case-sensitive exact match against the file list.
    bool Has(const std::string& path) const { return std::find(files_.begin(), files_.end(), path) != files_.end(); }

    std::vector<std::string> files_;
};

// The defaults describe a readable, not-installed link with no arguments or icon and a working
// folder equal to its target's folder. Cases override members with designated initializers, which
// must name them in this declaration order.
struct LinkFacts {
    std::string arguments{};
    std::string icon{};
    int iconIndex = 0;
    // An empty string and no value differ: "" means the link has no working folder at all, while
    // no value takes the target's folder.
    std::optional<std::string> workdir{};   // none: the target's folder
    std::string folderBelow{};              // Start menu
    bool loaded = true;
    bool installed = false;
};

// A link as the shell would read it where it lies, given back by Restore.exe
// at the same path.
CaptureLink Link(Place place, const std::string& fileName, const std::string& target, LinkFacts facts = {})
{
    // Builds a link that Restore.exe gives back at the same place, so none of these links is
    // skipped for being restored elsewhere unless a case changes `restoredPath`.
    CaptureLink link;
    link.place = place;
    link.fileName = fileName;
    link.loaded = facts.loaded;
    // An empty target makes the link a shell item, as the unreadable "Broken.lnk" case uses.
    link.shellItem = target.empty();
    link.target = target;
    link.arguments = facts.arguments;
    link.iconPath = facts.icon;
    link.iconIndex = facts.iconIndex;
    // Without a working folder in the facts, the link's folder is the target's parent, so a
    // section holding only the target already agrees with it.
    link.workingDirectory = facts.workdir.value_or(ParentDirectoryOf(target));
    link.folderBelow = facts.folderBelow;
    link.installedProgram = facts.installed;
    // The path the link lies at: place folder, then the Start-menu folder below it if any, then
    // the file name.
    link.restoredPath = FolderOf(place) + (facts.folderBelow.empty() ? "" : facts.folderBelow + "\\") + fileName;
    return link;
}

// Never asked: an ANSI file is edited as it stands.
class NoCodec final : public TextCodec {
public:
    // Each conversion adds a test failure, so any case that makes EditConfig convert an ANSI file
    // fails.
    std::u16string AnsiToUtf16(std::string_view) const override { return Asked<std::u16string>(); }
    std::string Utf16ToAnsi(std::u16string_view) const override { return Asked<std::string>(); }
    std::u16string Utf8ToUtf16(std::string_view) const override { return Asked<std::u16string>(); }
    std::string Utf16ToUtf8(std::u16string_view) const override { return Asked<std::string>(); }

private:
    // ADD_FAILURE does not stop the test; an empty text is returned so the remaining checks still
    // run and report.
    template <typename Text>
    static Text Asked()
    {
        ADD_FAILURE() << "an ANSI file needs no conversion";
        return {};
    }
};

// A section from its keys and values, as config.ini writes them.
ConfigSection Section(const std::string& name, std::initializer_list<std::pair<std::string, std::string>> keys)
{
    // Each key is looked up by its config.ini name in kEntryKeys and stored through that row's
    // pointer to a ShortcutEntry member. A key not in the table adds a failure and is dropped.
    ConfigSection section{name, {}};
    for (const auto& [key, value] : keys) {
        const auto row = std::find_if(kEntryKeys.begin(), kEntryKeys.end(),
                                      [&](const EntryKey& known) { return key == known.key; });
        if (row == kEntryKeys.end()) ADD_FAILURE() << "no key " << key;
        else section.values.*row->field = value;
    }
    return section;
}

// The config.ini text the edit starts from: the sections' texts joined with nothing between them.
std::string FileOf(const std::vector<ConfigSection>& sections)
{
    std::string text;
    for (const ConfigSection& section : sections) text += SectionText(section);
    return text;
}

// One scene: the links read, config.ini's sections and the machine's files, with the report, file
// text and attention flag expected from them. In these cases a true `namePlaces` goes with places
// shown in the report's parentheses and written as 位置.
struct PlanCase {
    const char* what;
    std::vector<CaptureLink> links;
    std::vector<ConfigSection> sections;   // config.ini's, in file order
    std::vector<std::string> files;        // on the machine
    bool namePlaces;
    std::vector<std::string> report;       // the lines after the one naming the file
    std::string config;                    // config.ini afterwards
    // Whether NeedsAttention is expected to flag the plan.
    bool attention;
};

// The plan on the case's machine: its report after the line naming the
// file, config.ini afterwards, and a read-back of that as planned.
void ExpectPlan(const PlanCase& c)
{
    // Checks four views of one plan: the report lines, the edited config.ini text, the attention
    // flag, and that reading back the planned sections' names and values is accepted.
    const NoCodec codec;
    const FakeMachine machine(c.files);
    const CapturePlan plan = PlanCapture({c.links}, c.sections, machine, c.namePlaces);
    // The facts give only that the file existed, so no dry-run line precedes the line naming the
    // file.
    std::vector<std::string> report = CaptureReportLines("D:\\c.ini", plan, {.fileExisted = true});
    ASSERT_FALSE(report.empty()) << c.what;
    // The encoding is not given in the facts, and this line is expected to name the file as GBK.
    EXPECT_EQ(report.front(), "config.ini：D:\\c.ini（GBK）") << c.what;
    report.erase(report.begin());
    EXPECT_EQ(report, c.report) << c.what;
    // The file is edited as ANSI, so NoCodec must never be asked; any conversion call fails the
    // case.
    EXPECT_EQ(EditConfig(FileOf(c.sections), ConfigEncoding::Ansi, EditsOf(plan), codec), c.config) << c.what;
    EXPECT_EQ(NeedsAttention(plan, TallyOf(plan)), c.attention) << c.what;
    // The read-back list is built in plan order from each planned section's name and values, the
    // file read back exactly as planned.
    EXPECT_TRUE(ReadsBackAsPlanned(plan, [&] {
        std::vector<ConfigSection> back;
        for (const KnownSection& section : plan.sections) back.push_back({section.name, section.values});
        return back;
    }(), machine)) << c.what;
}

TEST(PlanCapture, WhatItAddsBringsUpToDateAndTellsAndWhatConfigIniBecomes)
{
    const Place desktop = Place::Desktop;
    const Place startMenu = Place::StartMenu;
    // Each case follows one rule through the whole path. The expected texts show that sections
    // already in the file keep their spacing while an added one is set off by an empty line, and
    // that an old target moved to a fallback slot pushes later ones down, with the last of three
    // slots dropped.
    const std::vector<PlanCase> cases = {
        {"a link no section makes becomes a section; one without a working folder loses none",
         {Link(desktop, "Tool.lnk", "E:\\Apps\\tool.exe", {.workdir = ""})},
         {Section("Other", {{"名称", "Other"}, {"路径", "E:\\o.exe"}})},
         {"E:\\Apps\\tool.exe"}, false,
         {"添加 [Tool]：Tool.lnk → E:\\Apps\\tool.exe",
          "合计：添加 1 节，更新 0 节，已有 0 个，跳过 0 个，0 条警告。"},
         "[Other]\r\n名称=Other\r\n路径=E:\\o.exe\r\n\r\n[Tool]\r\n名称=Tool\r\n路径=E:\\Apps\\tool.exe\r\n", false},
        {"a section that makes the link as it is stays",
         {Link(desktop, "Tool.lnk", "E:\\Apps\\tool.exe")},
         {Section("T", {{"名称", "Tool"}, {"路径", "E:\\Apps\\tool.exe"}})},
         {"E:\\Apps\\tool.exe"}, false,
         {"已经有了 Tool.lnk（桌面）：节 [T] 会建它",
          "合计：添加 0 节，更新 0 节，已有 1 个，跳过 0 个，0 条警告。"},
         "[T]\r\n名称=Tool\r\n路径=E:\\Apps\\tool.exe\r\n", false},
        {"a stale section gets the link's target and arguments, its old target kept as a fallback",
         {Link(desktop, "Tool.lnk", "E:\\Apps\\tool.exe", {.arguments = "-new"})},
         {Section("T", {{"名称", "Tool"}, {"路径", "E:\\Old\\tool.exe"}, {"参数", "-old"}})},
         {"E:\\Apps\\tool.exe"}, false,
         {"更新 [T]：它建的 Tool.lnk 和现在的不一样",
          "  目标：E:\\Old\\tool.exe（这台电脑上找不到） → E:\\Apps\\tool.exe",
          "  参数：-old → -new",
          "  起始位置：E:\\Old\\ → E:\\Apps\\",
          "  路径备用2：E:\\Old\\tool.exe（原来的路径，留作备用）",
          "合计：添加 0 节，更新 1 节，已有 0 个，跳过 0 个，0 条警告。"},
         "[T]\r\n名称=Tool\r\n路径=E:\\Apps\\tool.exe\r\n路径备用2=E:\\Old\\tool.exe\r\n参数=-new\r\n", false},
        {"with every slot taken the last old target goes",
         {Link(desktop, "Tool.lnk", "E:\\Apps\\tool.exe")},
         {Section("T", {{"名称", "Tool"}, {"路径", "E:\\A\\1.exe"}, {"路径备用2", "E:\\B\\2.exe"}, {"路径备用3", "E:\\C\\3.exe"}})},
         {"E:\\Apps\\tool.exe"}, false,
         {"更新 [T]：它建的 Tool.lnk 和现在的不一样",
          "  目标：E:\\A\\1.exe（这台电脑上找不到） → E:\\Apps\\tool.exe",
          "  起始位置：E:\\A\\ → E:\\Apps\\",
          "  路径备用2：E:\\A\\1.exe（原来的路径，留作备用）",
          "  路径备用3：E:\\B\\2.exe（原来的路径，留作备用）",
          "  去掉 E:\\C\\3.exe：三个路径放不下（原来的文件在 config.ini.bak）",
          "合计：添加 0 节，更新 1 节，已有 0 个，跳过 0 个，0 条警告。"},
         "[T]\r\n名称=Tool\r\n路径=E:\\Apps\\tool.exe\r\n路径备用2=E:\\A\\1.exe\r\n路径备用3=E:\\B\\2.exe\r\n", false},
        {"a link whose target is not here is held against the first candidate, found or not",
         {Link(desktop, "Tool.lnk", "E:\\Apps\\tool.exe")},
         {Section("T", {{"名称", "Tool"}, {"路径", "E:\\Apps\\tool.exe"}, {"路径备用2", "E:\\Old\\tool.exe"}})},
         {"E:\\Old\\tool.exe"}, false,
         {"已经有了 Tool.lnk（桌面）：节 [T] 会建它",
          "合计：添加 0 节，更新 0 节，已有 1 个，跳过 0 个，0 条警告。"},
         "[T]\r\n名称=Tool\r\n路径=E:\\Apps\\tool.exe\r\n路径备用2=E:\\Old\\tool.exe\r\n", false},
        {"twins on the desktop and in the Start menu become one section naming both",
         {Link(desktop, "Tool.lnk", "E:\\Apps\\tool.exe"),
          Link(startMenu, "Tool.lnk", "E:\\Apps\\tool.exe", {.folderBelow = "便携"})},
         {}, {"E:\\Apps\\tool.exe"}, true,
         {"添加 [Tool]：Tool.lnk → E:\\Apps\\tool.exe（桌面、开始菜单\\便携）",
          "合计：添加 1 节，更新 0 节，已有 0 个，跳过 0 个，0 条警告。"},
         "[Tool]\r\n名称=Tool\r\n路径=E:\\Apps\\tool.exe\r\n位置=桌面,开始菜单\r\n开始菜单文件夹=便携\r\n", false},
        {"the section that makes the desktop twin takes the Start-menu place",
         {Link(desktop, "Tool.lnk", "E:\\Apps\\tool.exe"),
          Link(startMenu, "Tool.lnk", "E:\\Apps\\tool.exe", {.folderBelow = "便携"})},
         {Section("T", {{"名称", "Tool"}, {"路径", "E:\\Apps\\tool.exe"}})},
         {"E:\\Apps\\tool.exe"}, true,
         {"更新 [T]：它建的 Tool.lnk 和现在的不一样",
          "  位置：（无） → 桌面,开始菜单",
          "  开始菜单文件夹：（无） → 便携",
          "合计：添加 0 节，更新 1 节，已有 0 个，跳过 0 个，0 条警告。"},
         "[T]\r\n名称=Tool\r\n路径=E:\\Apps\\tool.exe\r\n位置=桌面,开始菜单\r\n开始菜单文件夹=便携\r\n", false},
        {"of two links of one name that differ, the first has the section",
         {Link(desktop, "Tool.lnk", "E:\\Apps\\tool.exe"), Link(desktop, "Tool.lnk", "E:\\Other\\tool.exe")},
         {Section("T", {{"名称", "Tool"}, {"路径", "E:\\Old\\tool.exe"}})},
         {"E:\\Apps\\tool.exe", "E:\\Other\\tool.exe"}, false,
         {"更新 [T]：它建的 Tool.lnk 和现在的不一样",
          "  目标：E:\\Old\\tool.exe（这台电脑上找不到） → E:\\Apps\\tool.exe",
          "  起始位置：E:\\Old\\ → E:\\Apps\\",
          "  路径备用2：E:\\Old\\tool.exe（原来的路径，留作备用）",
          "已经有了 Tool.lnk（桌面）：节 [T] 会建它",
          "  警告：节 [T] 已经照另一个 Tool.lnk 核对过，这一个和它不一样，没有再改",
          "合计：添加 0 节，更新 1 节，已有 1 个，跳过 0 个，1 条警告。"},
         "[T]\r\n名称=Tool\r\n路径=E:\\Apps\\tool.exe\r\n路径备用2=E:\\Old\\tool.exe\r\n", true},
        {"the same link on both desktops: the second is made by the first's new section",
         {Link(desktop, "Tool.lnk", "E:\\Apps\\tool.exe"), Link(desktop, "Tool.lnk", "E:\\Apps\\tool.exe")},
         {}, {"E:\\Apps\\tool.exe"}, false,
         {"添加 [Tool]：Tool.lnk → E:\\Apps\\tool.exe",
          "已经有了 Tool.lnk（桌面）：节 [Tool] 会建它",
          "合计：添加 1 节，更新 0 节，已有 1 个，跳过 0 个，0 条警告。"},
         "[Tool]\r\n名称=Tool\r\n路径=E:\\Apps\\tool.exe\r\n", false},
        {"of two sections that make one link, the one brought up to date is held against it last",
         {Link(desktop, "Tool.lnk", "E:\\Apps\\tool.exe"), Link(desktop, "Tool.lnk", "E:\\Other\\tool.exe")},
         {Section("A", {{"名称", "Tool"}, {"路径", "E:\\Apps\\tool.exe"}, {"参数", "-a"}}),
          Section("B", {{"名称", "Tool"}, {"路径", "E:\\Other\\tool.exe"}, {"参数", "-b"}})},
         {"E:\\Apps\\tool.exe", "E:\\Other\\tool.exe"}, false,
         {"更新 [A]：它建的 Tool.lnk 和现在的不一样",
          "  参数：-a → （无）",
          "更新 [B]：它建的 Tool.lnk 和现在的不一样",
          "  参数：-b → （无）",
          "合计：添加 0 节，更新 2 节，已有 0 个，跳过 0 个，0 条警告。"},
         "[A]\r\n名称=Tool\r\n路径=E:\\Apps\\tool.exe\r\n[B]\r\n名称=Tool\r\n路径=E:\\Other\\tool.exe\r\n", false},
        {"places a section already held against cannot take go to a new section",
         {Link(desktop, "Tool.lnk", "E:\\Apps\\tool.exe"), Link(desktop, "Tool.lnk", "E:\\Other\\tool.exe"),
          Link(startMenu, "Tool.lnk", "E:\\Other\\tool.exe", {.folderBelow = "便携"})},
         {Section("T", {{"名称", "Tool"}, {"路径", "E:\\Apps\\tool.exe"}})},
         {"E:\\Apps\\tool.exe", "E:\\Other\\tool.exe"}, true,
         {"已经有了 Tool.lnk（桌面）：节 [T] 会建它",
          "添加 [Tool]：Tool.lnk → E:\\Other\\tool.exe（开始菜单\\便携）",
          "  其他位置的 Tool.lnk 已经由节 [T] 建立",
          "  警告：节 [T] 已经照另一个 Tool.lnk 核对过，这一个和它不一样，没有再改",
          "合计：添加 1 节，更新 0 节，已有 2 个，跳过 0 个，1 条警告。"},
         "[T]\r\n名称=Tool\r\n路径=E:\\Apps\\tool.exe\r\n"
         "\r\n[Tool]\r\n名称=Tool\r\n路径=E:\\Other\\tool.exe\r\n位置=开始菜单\r\n开始菜单文件夹=便携\r\n", true},
        {"what a link loses on restore is told only where a section is written",
         {Link(desktop, "New.lnk", "E:\\Apps\\new.exe", {.icon = "E:\\Apps\\new.exe", .iconIndex = 2, .workdir = "D:\\Data"}),
          Link(desktop, "Old.lnk", "E:\\Apps\\old.exe", {.icon = "E:\\Apps\\old.exe", .iconIndex = 1, .workdir = "D:\\Data"})},
         {Section("Old", {{"名称", "Old"}, {"路径", "E:\\Apps\\old.exe"}, {"路径图标", "E:\\Apps\\old.exe"}})},
         {"E:\\Apps\\new.exe", "E:\\Apps\\old.exe"}, false,
         {"添加 [New]：New.lnk → E:\\Apps\\new.exe",
          "  警告：图标 E:\\Apps\\new.exe 用的是文件里的第 3 个图标（序号 2），Restore.exe 只能用第一个图标",
          "  警告：起始位置 D:\\Data 会变成目标所在的文件夹 E:\\Apps\\",
          "已经有了 Old.lnk（桌面）：节 [Old] 会建它",
          "合计：添加 1 节，更新 0 节，已有 1 个，跳过 0 个，2 条警告。"},
         "[Old]\r\n名称=Old\r\n路径=E:\\Apps\\old.exe\r\n路径图标=E:\\Apps\\old.exe\r\n"
         "\r\n[New]\r\n名称=New\r\n路径=E:\\Apps\\new.exe\r\n路径图标=E:\\Apps\\new.exe\r\n", true},
        {"a taken header gets a number; an unreadable link is skipped, an installed program's left out",
         {Link(desktop, "Tool.lnk", "E:\\Apps\\tool.exe"), Link(desktop, "Broken.lnk", "", {.loaded = false}),
          Link(startMenu, "Word.lnk", "C:\\Program Files\\Office\\word.exe", {.installed = true})},
         {Section("Tool", {{"名称", "Other"}, {"路径", "E:\\o.exe"}})},
         {"E:\\Apps\\tool.exe"}, true,
         {"添加 [Tool 2]：Tool.lnk → E:\\Apps\\tool.exe（桌面）",
          "跳过 Broken.lnk：读不了这个快捷方式",
          "跳过 1 个已安装程序的开始菜单或启动快捷方式（目标在 Windows 或 Program Files 文件夹里，"
          "重装这些程序时安装程序会放回它们）",
          "合计：添加 1 节，更新 0 节，已有 0 个，跳过 2 个，0 条警告。"},
         "[Tool]\r\n名称=Other\r\n路径=E:\\o.exe\r\n\r\n[Tool 2]\r\n名称=Tool\r\n路径=E:\\Apps\\tool.exe\r\n位置=桌面\r\n",
         true},
    };
    // Every case runs through the same checks; each failure message carries the case's `what`.
    for (const PlanCase& c : cases) ExpectPlan(c);
}

// Links of one name that differ: the one whose target is here is held
// against the sections first, whatever the order read; a target that is not
// here is flagged where a section is written with it.
TEST(PlanCapture, OfLinksOfOneNameTheOneWhoseTargetIsHereGoesFirst)
{
    // Every case has the same two Shot.lnk links, one on the desktop and one in the Start menu,
    // and differs only in which targets exist and what config.ini already holds.
    const Place desktop = Place::Desktop;
    const Place startMenu = Place::StartMenu;
    // Absent from the machine in every case but the third and fourth, where the third adds an
    // existing E:\\A target instead.
    const std::string gone = "D:\\Old\\shot.exe";
    const std::string here = "E:\\New\\shot.exe";
    // Where only `here` exists, the Start-menu link is held against the section first even though
    // it is read second; in the first case that is why the desktop link's warning line comes
    // before the update.
    const std::vector<PlanCase> cases = {
        {"a program renamed, only its Start-menu link set right: that link has the section",
         {Link(desktop, "Shot.lnk", gone), Link(startMenu, "Shot.lnk", here)},
         {Section("Shot", {{"名称", "Shot"}, {"路径", gone}, {"位置", "桌面,开始菜单"}})},
         {here}, true,
         {"已经有了 Shot.lnk（桌面）：节 [Shot] 会建它",
          "  警告：节 [Shot] 已经照另一个 Shot.lnk 核对过，这一个和它不一样，没有再改",
          "更新 [Shot]：它建的 Shot.lnk 和现在的不一样",
          "  目标：D:\\Old\\shot.exe（这台电脑上找不到） → E:\\New\\shot.exe",
          "  起始位置：D:\\Old\\ → E:\\New\\",
          "  路径备用2：D:\\Old\\shot.exe（原来的路径，留作备用）",
          "合计：添加 0 节，更新 1 节，已有 1 个，跳过 0 个，1 条警告。"},
         "[Shot]\r\n名称=Shot\r\n路径=E:\\New\\shot.exe\r\n路径备用2=D:\\Old\\shot.exe\r\n位置=桌面,开始菜单\r\n", true},
        {"no section yet: the link found takes the plain name, the other's target is flagged",
         {Link(desktop, "Shot.lnk", gone), Link(startMenu, "Shot.lnk", here)},
         {}, {here}, true,
         {"添加 [Shot 2]：Shot.lnk → D:\\Old\\shot.exe（这台电脑上找不到）（桌面）",
          "添加 [Shot]：Shot.lnk → E:\\New\\shot.exe（开始菜单）",
          "合计：添加 2 节，更新 0 节，已有 0 个，跳过 0 个，0 条警告。"},
         "[Shot]\r\n名称=Shot\r\n路径=E:\\New\\shot.exe\r\n位置=开始菜单\r\n"
         "\r\n[Shot 2]\r\n名称=Shot\r\n路径=D:\\Old\\shot.exe\r\n位置=桌面\r\n", false},
        {"both targets here: the order read stands",
         {Link(desktop, "Shot.lnk", "E:\\A\\shot.exe"), Link(startMenu, "Shot.lnk", here)},
         {Section("Shot", {{"名称", "Shot"}, {"路径", "E:\\A\\shot.exe"}, {"位置", "桌面,开始菜单"}})},
         {"E:\\A\\shot.exe", here}, true,
         {"已经有了 Shot.lnk（桌面）：节 [Shot] 会建它",
          "已经有了 Shot.lnk（开始菜单）：节 [Shot] 会建它",
          "  警告：节 [Shot] 已经照另一个 Shot.lnk 核对过，这一个和它不一样，没有再改",
          "合计：添加 0 节，更新 0 节，已有 2 个，跳过 0 个，1 条警告。"},
         "[Shot]\r\n名称=Shot\r\n路径=E:\\A\\shot.exe\r\n位置=桌面,开始菜单\r\n", true},
        {"neither target here: the order read stands",
         {Link(desktop, "Shot.lnk", gone), Link(startMenu, "Shot.lnk", here)},
         {Section("Shot", {{"名称", "Shot"}, {"路径", gone}, {"位置", "桌面,开始菜单"}})},
         {}, true,
         {"已经有了 Shot.lnk（桌面）：节 [Shot] 会建它",
          "已经有了 Shot.lnk（开始菜单）：节 [Shot] 会建它",
          "  警告：节 [Shot] 已经照另一个 Shot.lnk 核对过，这一个和它不一样，没有再改",
          "合计：添加 0 节，更新 0 节，已有 2 个，跳过 0 个，1 条警告。"},
         "[Shot]\r\n名称=Shot\r\n路径=D:\\Old\\shot.exe\r\n位置=桌面,开始菜单\r\n", true},
        {"one link, its target gone: the section's found target stays a fallback, the new one is flagged",
         {Link(desktop, "Shot.lnk", gone)},
         {Section("Shot", {{"名称", "Shot"}, {"路径", here}})},
         {here}, false,
         {"更新 [Shot]：它建的 Shot.lnk 和现在的不一样",
          "  目标：E:\\New\\shot.exe → D:\\Old\\shot.exe（这台电脑上找不到）",
          "  起始位置：E:\\New\\ → D:\\Old\\",
          "  路径备用2：E:\\New\\shot.exe（原来的路径，留作备用）",
          "合计：添加 0 节，更新 1 节，已有 0 个，跳过 0 个，0 条警告。"},
         "[Shot]\r\n名称=Shot\r\n路径=D:\\Old\\shot.exe\r\n路径备用2=E:\\New\\shot.exe\r\n", false},
    };
    // Same checks as the table above.
    for (const PlanCase& c : cases) ExpectPlan(c);
}

// Each case spoils a plain desktop link, where it can, in two ways. The reason expected is the one
// listed earlier in this table, so the order of the rows is the order in which the reasons win.
TEST(PlanCapture, SkipsALinkForTheFirstReasonItHas)
{
    // `detail` is expected empty except where the reason carries a value: the target, the argument
    // length or the Start-menu folder.
    const struct {
        const char* what;
        void (*spoil)(CaptureLink&);
        SkipReason reason;
        const char* detail;
    } cases[] = {
        {"a name without ANSI form, whatever else", [](CaptureLink& l) { l.nameFits = false; l.loaded = false; },
         SkipReason::NameNotAnsi, ""},
        {"unreadable", [](CaptureLink& l) { l.loaded = false; l.advertised = true; }, SkipReason::Unreadable, ""},
        {"advertised", [](CaptureLink& l) { l.advertised = true; l.shellItem = true; }, SkipReason::Advertised, ""},
        {"a shell item", [](CaptureLink& l) { l.shellItem = true; l.textsFit = false; }, SkipReason::ShellItem, ""},
        {"texts without ANSI form", [](CaptureLink& l) { l.textsFit = false; l.target = "x"; },
         SkipReason::TextsNotAnsi, ""},
        {"a line break in the target, whatever its drive", [](CaptureLink& l) { l.target = "\\\\server\\a\r\nb.exe"; },
         SkipReason::PathBreaksLine, ""},
        {"a line break in the icon", [](CaptureLink& l) { l.iconPath = "E:\\Apps\\a\nb.ico"; },
         SkipReason::PathBreaksLine, ""},
        {"a target on no drive", [](CaptureLink& l) { l.target = "\\\\server\\apps\\tool.exe"; },
         SkipReason::NotDrivePath, "\\\\server\\apps\\tool.exe"},
        {"arguments over two lines", [](CaptureLink& l) { l.arguments = "-a\r\n-b"; },
         SkipReason::ArgumentsBreakLine, ""},
        {"arguments a byte longer than a value comes back", [](CaptureLink& l) { l.arguments.assign(10240, 'a'); },
         SkipReason::ArgumentsTooLong, "10240"},
        {"arguments as long as a value comes back", [](CaptureLink& l) { l.arguments.assign(10239, 'a'); },
         SkipReason::None, ""},
        {"a Start-menu folder no key can name",
         [](CaptureLink& l) {
             // The Start-menu folder applies only to a Start-menu link, so the place is changed
             // along with it.
             l.place = Place::StartMenu;
             // The folder reads a\\b, two backslashes with an empty part between them.
             l.folderBelow = "a\\\\b";
         },
         SkipReason::StartMenuFolderNotPlain, "a\\\\b"},
        {"given back elsewhere", [](CaptureLink& l) { l.restoredPath = "C:\\Users\\u\\Desktop\\Tool 1.lnk"; },
         SkipReason::NoNameGivesIt, ""},
        {"a desktop link to an installed program is taken", [](CaptureLink& l) { l.installedProgram = true; },
         SkipReason::None, ""},
    };
    // No files at all: skipping and adding depend on the link alone, not on its target being
    // found.
    const FakeMachine machine({});
    for (const auto& c : cases) {
        // A fresh link per case, so each spoil starts from the same link.
        CaptureLink link = Link(Place::Desktop, "Tool.lnk", "E:\\Apps\\tool.exe");
        c.spoil(link);
        // One link read alone against an empty config.ini, so exactly one outcome is expected.
        const CapturePlan plan = PlanCapture({{link}}, {}, machine, false);
        ASSERT_EQ(plan.outcomes.size(), 1u) << c.what;
        const LinkOutcome& outcome = plan.outcomes[0];
        EXPECT_EQ(outcome.skip, c.reason) << c.what;
        EXPECT_EQ(outcome.skipDetail, c.detail) << c.what;
        // A section is added exactly when the link is not skipped.
        EXPECT_EQ(outcome.added.has_value(), c.reason == SkipReason::None) << c.what;
    }
}

TEST(PlanCapture, AnInstalledProgramOffTheDesktopIsLeftToItsInstaller)
{
    // Unlike a desktop link, a Startup link to an installed program is neither added nor skipped;
    // it is only counted as installed.
    const FakeMachine machine({});
    const CapturePlan plan = PlanCapture(
        {{Link(Place::Startup, "Sync.lnk", "C:\\Program Files\\Sync\\sync.exe", {.installed = true})}}, {}, machine, true);
    ASSERT_EQ(plan.outcomes.size(), 1u);
    EXPECT_TRUE(plan.outcomes[0].installed);
    EXPECT_FALSE(plan.outcomes[0].added);
    EXPECT_EQ(TallyOf(plan).installed, 1);
    // Counted installed links alone do not call for attention.
    EXPECT_FALSE(NeedsAttention(plan, TallyOf(plan)));
}

TEST(ReadsBackAsPlanned, EverySectionWithItsValuesAndEachNewLinkMadeOnce)
{
    // The plan adds one section after the file's own, so only [Old] then [Tool] with these values
    // reads back as planned.
    const FakeMachine machine({"E:\\Apps\\tool.exe"});
    const std::vector<ConfigSection> file = {Section("Old", {{"名称", "Old"}, {"路径", "E:\\o.exe"}})};
    const CapturePlan plan = PlanCapture({{Link(Place::Desktop, "Tool.lnk", "E:\\Apps\\tool.exe")}}, file, machine, false);
    const ConfigSection added = Section("Tool", {{"名称", "Tool"}, {"路径", "E:\\Apps\\tool.exe"}});
    EXPECT_TRUE(ReadsBackAsPlanned(plan, {file[0], added}, machine));
    EXPECT_FALSE(ReadsBackAsPlanned(plan, {file[0]}, machine)) << "the new section unread";
    // The same sections in swapped order are rejected: the read-back is checked in order.
    EXPECT_FALSE(ReadsBackAsPlanned(plan, {added, file[0]}, machine)) << "another order";
    ConfigSection cut = added;
    // One value differing from the plan is enough to reject the read-back.
    cut.values.Path = "E:\\Apps";
    EXPECT_FALSE(ReadsBackAsPlanned(plan, {file[0], cut}, machine)) << "a value read otherwise";

    // Read back as planned, yet the new link is made twice.
    CapturePlan clash;
    // A plan built by hand so that the sections read back exactly as planned while both make the
    // same new link.
    const ShortcutEntry tool = added.values;
    clash.sections.resize(2);
    clash.sections[0].name = "A";
    clash.sections[1].name = "Tool";
    // Section A's read and planned values and Tool's planned values are all the new link's entry,
    // so two sections give the same link.
    clash.sections[0].read = clash.sections[0].values = clash.sections[1].values = tool;
    clash.outcomes.resize(1);
    clash.outcomes[0].added = added;
    // The sections match the plan, yet the read-back is rejected because the new link would be
    // made by two sections.
    EXPECT_FALSE(ReadsBackAsPlanned(clash, {{"A", tool}, added}, machine));
}

TEST(CaptureReportLines, TellsADryRunAndWhatWasLeftUnread)
{
    // No links and no sections; only the counts of .url files and of public-desktop links left
    // unread.
    CapturePlan plan;
    plan.internetShortcuts = 1;
    plan.allUsersUnread = 2;
    const CaptureFacts dryRun = {.dryRun = true};
    // In a dry run the report starts with the dry-run line, the missing file is said not to have
    // been created, and the tally reads 会添加 and 会更新 in place of 添加 and 更新.
    EXPECT_EQ(CaptureReportLines("D:\\c.ini", plan, dryRun),
              (std::vector<std::string>{
                  "试运行（--dry-run）：只说 capture 会做什么，不写任何文件。",
                  "config.ini：D:\\c.ini（还没有这个文件；没有要添加的，所以没有建立它）",
                  "跳过 1 个网址快捷方式（.url 文件）：Restore.exe 只建 .lnk 快捷方式",
                  "所有用户的公共桌面上还有 2 个快捷方式没有读：加 --public 才读公共桌面（它们会恢复到当前用户的桌面上）",
                  "合计：会添加 0 节，会更新 0 节，已有 0 个，跳过 1 个，0 条警告。",
              }));
    // Attention is expected here, though nothing is added, updated or warned.
    EXPECT_TRUE(NeedsAttention(plan, TallyOf(plan)));
    // The public desktop was read, so the unread-links line goes. The file existed as UTF-8 with a
    // mark, and the .bak line appears because it was backed up.
    const CaptureFacts written = {.publicDesktop = true, .fileExisted = true, .encoding = ConfigEncoding::Utf8Bom,
                                  .backedUp = true};
    EXPECT_EQ(CaptureReportLines("D:\\c.ini", plan, written),
              (std::vector<std::string>{
                  "config.ini：D:\\c.ini（UTF-8，带标记）",
                  "跳过 1 个网址快捷方式（.url 文件）：Restore.exe 只建 .lnk 快捷方式",
                  "原来的 config.ini 保存为 config.ini.bak。",
                  "合计：添加 0 节，更新 0 节，已有 0 个，跳过 1 个，0 条警告。",
              }));
}

}  // namespace
