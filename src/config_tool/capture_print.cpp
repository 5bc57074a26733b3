/*
 * Turns a CapturePlan and the facts of one run into the Chinese lines capture prints: a header
 * naming config.ini and its encoding, the lines of each link outcome in plan order, lines for
 * links left out in bulk, then a line of totals. CaptureReportLines drives this, taking its counts
 * from TallyOf and putting 会 before the verbs on a dry run, so the same lines tell what would
 * happen. SkipReasonText, WarningText and ChangeText give each code a sentence, reading `key`,
 * `detail`, `old` and `now` as each code defines them. RefusalLine and RewriteFailureLine wrap a
 * reason in the single "没有改动" sentence that Unchanged builds.
 */
#include "config_tool/capture_print.h"

#include <charconv>

#include "rules/config_keys.h"
#include "rules/places.h"

namespace {

// An empty value means none, so it prints as （无） and an "old → now" line never shows a bare arrow.
std::string OrNone(const std::string& value) { return value.empty() ? "（无）" : value; }

// Goes after `old` for TargetNotHere, after `now` for TargetNowhere, and after the target of a new
// section whose target is on no drive here.
constexpr const char* kNotHere = "（这台电脑上找不到）";

std::string EncodingName(ConfigEncoding encoding)
{
    switch (encoding) {
    case ConfigEncoding::Ansi: return "GBK";
    case ConfigEncoding::Utf16Le: return "UTF-16LE";
    case ConfigEncoding::Utf16Be: return "UTF-16BE";
    case ConfigEncoding::Utf8Bom: return "UTF-8，带标记";
    case ConfigEncoding::Utf8: return "UTF-8";
    }
    // Reached only for a value that no case names, which is then told as the ANSI code page.
    return "GBK";
}

std::string FileForPeople(const CaptureFacts& facts, const CaptureTally& tally)
{
    // An existing file is described by its encoding alone.
    if (facts.fileExisted) return EncodingName(facts.encoding);
    // With no file and nothing to add, the line says the file was not created; a new file is
    // always written in GBK.
    if (tally.added == 0) return "还没有这个文件；没有要添加的，所以没有建立它";
    return facts.dryRun ? "还没有这个文件，会新建，GBK" : "新文件，GBK";
}

// 桌面、开始菜单\便携软件、启动: where a new section's shortcut will be made.
std::string PlacesForPeople(const LinkOutcome& outcome)
{
    std::string text;
    for (Place place : outcome.places) {
        if (!text.empty()) text += "、";
        text += PlaceWord(place);
        // Only the Start menu place takes the section's folder, as in 开始菜单\便携软件. Dereferencing
        // `added` here relies on the caller, which calls this only inside `if (outcome.added)`.
        if (place == Place::StartMenu && !outcome.added->values.StartMenuFolder.empty()) {
            text += "\\" + outcome.added->values.StartMenuFolder;
        }
    }
    return text;
}

// 桌面、开始菜单: where the link was found, each place by its name for people.
std::string FoundAtForPeople(const LinkOutcome& outcome)
{
    std::string text;
    for (Place place : outcome.places) {
        if (!text.empty()) text += "、";
        // Found places use the place row's name, while PlacesForPeople uses PlaceWord for where a
        // shortcut will be made.
        text += PlaceRowOf(place).name;
    }
    return text;
}

int IconIndexOf(const std::string& decimal)
{
    int index = 0;
    // from_chars leaves `index` untouched when the text does not start with a number, so "3" gives
    // 3 and "" gives 0.
    std::from_chars(decimal.data(), decimal.data() + decimal.size(), index);
    return index;
}

// The lines of one link's outcome; an installed program's entry is told
// only in the totals.
void AddOutcomeLines(const LinkOutcome& outcome, const std::string& would, std::vector<std::string>& lines)
{
    // Installed programs' entries appear only in the totals, as tally.installed.
    if (outcome.installed) return;
    const bool updated = !outcome.changes.empty();
    // A skipped link gets its skip line. The "已经有了" line appears only when a section makes the
    // link and the outcome neither adds nor updates; the update and add blocks below are checked
    // independently.
    if (outcome.skip != SkipReason::None) {
        lines.push_back("跳过 " + outcome.linkName + "：" + SkipReasonText(outcome.skip, outcome.skipDetail));
    } else if (!outcome.alreadyIn.empty() && !outcome.added && !updated) {
        // Links of one name in other places may be told too: each is told by its place.
        lines.push_back("已经有了 " + outcome.linkName + "（" + FoundAtForPeople(outcome) + "）：节 [" +
                        outcome.alreadyIn + "] 会建它");
    }
    // An update names the section from `alreadyIn`, and each changed field follows on its own
    // indented line.
    if (updated) {
        lines.push_back(would + "更新 [" + outcome.alreadyIn + "]：它建的 " + outcome.linkName + " 和现在的不一样");
        for (const SectionChange& change : outcome.changes) lines.push_back("  " + ChangeText(change));
    }
    if (outcome.added) {
        std::string line = would + "添加 [" + outcome.added->name + "]：" + outcome.linkName + " → " +
                           outcome.added->values.Path;
        if (outcome.addedNowhere) line += kNotHere;
        if (!outcome.added->values.Places.empty()) line += "（" + PlacesForPeople(outcome) + "）";
        lines.push_back(line);
        // A twin in another place can already be made by an existing section while this place gets
        // a new one, so both facts are told.
        if (!outcome.alreadyIn.empty()) {
            lines.push_back("  其他位置的 " + outcome.linkName + " 已经由节 [" + outcome.alreadyIn + "] 建立");
        }
    }
    // Warnings are indented under whichever lines this outcome printed.
    for (const CaptureWarning& warning : outcome.warnings) lines.push_back("  警告：" + WarningText(warning));
}

std::string Unchanged(const std::string& configPath, const std::string& why)
{
    return "没有改动 " + configPath + "：" + why + "。";
}

}  // namespace

std::string SkipReasonText(SkipReason reason, const std::string& detail)
{
    switch (reason) {
    case SkipReason::None: return {};
    case SkipReason::NameNotAnsi: return "名称里有 GBK 里没有的字符";
    case SkipReason::Unreadable: return "读不了这个快捷方式";
    case SkipReason::Advertised: return "这是安装程序的“播发”快捷方式，没有普通的目标路径";
    case SkipReason::ShellItem: return "它指向的不是文件或文件夹（控制面板、网址之类的外壳项目）";
    case SkipReason::TextsNotAnsi: return "目标、参数、图标或所在的文件夹里有 GBK 里没有的字符";
    case SkipReason::PathBreaksLine: return "目标或图标的路径里有换行，config.ini 的一行写不下";
    case SkipReason::NotDrivePath: return "目标 " + detail + " 不是以盘符开头的路径，Restore.exe 找不到它";
    case SkipReason::ArgumentsBreakLine: return "参数里有换行，config.ini 的一行写不下";
    case SkipReason::ArgumentsTooLong:
        // The detail is the byte count in decimal, as SkipReason::ArgumentsTooLong defines it.
        return "参数有 " + detail + " 字节，config.ini 的一个值 Restore.exe 最多读出 10239 字节";
    case SkipReason::StartMenuFolderNotPlain:
        return "它在开始菜单的文件夹“" + detail + "”里，“开始菜单文件夹”写不了这个文件夹";
    case SkipReason::NoNameGivesIt: return "没有一个“名称”能让 Restore.exe 建出同名的快捷方式";
    }
    return {};
}

std::string WarningText(const CaptureWarning& warning)
{
    switch (warning.code) {
    // The index travels as decimal text in `detail` and is parsed back to a number for
    // IconIndexWarning.
    case CaptureWarningCode::IconIndex: return IconIndexWarning(warning.key, IconIndexOf(warning.detail));
    case CaptureWarningCode::WorkingFolderLost:
        return "起始位置 " + warning.key + " 会变成目标所在的文件夹 " + warning.detail;
    case CaptureWarningCode::SectionTaken:
        return "节 [" + warning.key + "] 已经照另一个 " + warning.detail + " 核对过，这一个和它不一样，没有再改";
    }
    return {};
}

std::string ChangeText(const SectionChange& change)
{
    switch (change.kind) {
    case SectionChangeKind::Target: return "目标：" + OrNone(change.old) + " → " + change.now;
    // `old` is always a target here, so it skips OrNone.
    case SectionChangeKind::TargetNotHere: return "目标：" + change.old + kNotHere + " → " + change.now;
    case SectionChangeKind::TargetNowhere: return "目标：" + OrNone(change.old) + " → " + change.now + kNotHere;
    case SectionChangeKind::Arguments: return "参数：" + OrNone(change.old) + " → " + OrNone(change.now);
    case SectionChangeKind::WorkingFolder: return "起始位置：" + OrNone(change.old) + " → " + OrNone(change.now);
    case SectionChangeKind::Icon: return "图标：" + OrNone(change.old) + " → " + OrNone(change.now);
    // The key comes first, then the path kept under it.
    case SectionChangeKind::FallbackKept: return change.now + "：" + change.old + "（原来的路径，留作备用）";
    case SectionChangeKind::FallbackDropped: return "去掉 " + change.old + "：三个路径放不下（原来的文件在 config.ini.bak）";
    case SectionChangeKind::Places:
        // The key names come from config_key, so the line shows them as config.ini writes them.
        // Places prints `now` as is, without OrNone.
        return std::string(config_key::kPlaces) + "：" + OrNone(change.old) + " → " + change.now;
    case SectionChangeKind::StartMenuFolder:
        return std::string(config_key::kStartMenuFolder) + "：" + OrNone(change.old) + " → " + OrNone(change.now);
    }
    return {};
}

// `folder` is read only for FolderNotWritable; None yields an empty line.
std::string RefusalLine(const std::string& configPath, ConfigRefusal refusal, const std::string& folder)
{
    switch (refusal) {
    case ConfigRefusal::None: return {};
    case ConfigRefusal::Unreadable: return Unchanged(configPath, "读不了它（被别的程序占用，或者它是文件夹？）");
    case ConfigRefusal::FolderNotWritable:
        return Unchanged(configPath, "它所在的文件夹 " + folder + " 写不进去（只读的盘，或者这个用户没有写入权限）");
    case ConfigRefusal::ReadOnly: return Unchanged(configPath, "它是只读的");
    case ConfigRefusal::Utf16Be: return Unchanged(configPath, "它是 UTF-16BE 编码，Restore.exe 读不了");
    case ConfigRefusal::NotReadAsRestore: return Unchanged(configPath, "读不了它（临时文件夹不能用？）");
    case ConfigRefusal::TooLarge: return Unchanged(configPath, "它超过 16 MiB，不像是 config.ini，capture 不读这么大的文件");
    }
    return {};
}

std::string RewriteFailureLine(const std::string& configPath, RewriteFailure failure)
{
    switch (failure) {
    case RewriteFailure::None: return {};
    case RewriteFailure::SectionNotFound:
        return Unchanged(configPath, "要更新的节在文件里找不到，或者读出来的值和文件里写的不一样");
    case RewriteFailure::TempNotWritten: return Unchanged(configPath, "在 config.ini 旁边写不了临时文件");
    case RewriteFailure::ReadsBackOtherwise:
        return Unchanged(configPath, "写进去的值用 Restore.exe 的读法读回来不一样（这种编码它现在还读不了？）");
    case RewriteFailure::BackupNotWritten: return Unchanged(configPath, "写不了备份 config.ini.bak");
    case RewriteFailure::NotReplaced: return Unchanged(configPath, "替换不了 config.ini");
    case RewriteFailure::ChangedMeanwhile:
        return Unchanged(configPath, "读过之后它又被改过（别的程序或者记事本？），请重新来一次");
    }
    return {};
}

std::vector<std::string> CaptureReportLines(const std::string& configPath, const CapturePlan& plan,
                                            const CaptureFacts& facts)
{
    // The tally is taken once and feeds both the file description and the totals.
    const CaptureTally tally = TallyOf(plan);
    // An empty prefix on a real run turns 会添加 into 添加.
    const std::string would = facts.dryRun ? "会" : "";
    std::vector<std::string> lines;
    if (facts.dryRun) lines.push_back("试运行（--dry-run）：只说 capture 会做什么，不写任何文件。");
    lines.push_back("config.ini：" + configPath + "（" + FileForPeople(facts, tally) + "）");
    for (const LinkOutcome& outcome : plan.outcomes) AddOutcomeLines(outcome, would, lines);
    if (tally.installed > 0) {
        lines.push_back("跳过 " + std::to_string(tally.installed) +
                        " 个已安装程序的开始菜单或启动快捷方式（目标在 Windows 或 Program Files "
                        "文件夹里，重装这些程序时安装程序会放回它们）");
    }
    if (plan.internetShortcuts > 0) {
        lines.push_back("跳过 " + std::to_string(plan.internetShortcuts) +
                        " 个网址快捷方式（.url 文件）：Restore.exe 只建 .lnk 快捷方式");
    }
    // Unread all-users links are mentioned only when --public was not given, since with it they
    // were read.
    if (!facts.publicDesktop && plan.allUsersUnread > 0) {
        lines.push_back("所有用户的公共桌面上还有 " + std::to_string(plan.allUsersUnread) +
                        " 个快捷方式没有读：加 --public 才读公共桌面（它们会恢复到当前用户的桌面上）");
    }
    if (facts.backedUp) lines.push_back("原来的 config.ini 保存为 config.ini.bak。");
    // The skip total adds links skipped with a reason, installed programs' entries and .url files:
    // 2, 3 and 1 give 跳过 6 个. 已有 takes no 会 prefix because those sections stay as they are.
    lines.push_back("合计：" + would + "添加 " + std::to_string(tally.added) + " 节，" + would + "更新 " +
                    std::to_string(tally.updated) + " 节，已有 " + std::to_string(tally.already) + " 个，跳过 " +
                    std::to_string(tally.skipped + tally.installed + plan.internetShortcuts) + " 个，" +
                    std::to_string(tally.warnings) + " 条警告。");
    return lines;
}
