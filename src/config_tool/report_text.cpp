/*
 * Builds the Chinese, code-page text that people read in check's and run's reports from the plans,
 * warnings and run results other code has already worked out. Private helpers turn one refusal,
 * warning, read-back mismatch or access error into a sentence. The public routines join those
 * sentences into a section's block of lines or a summary line. Nothing is shared between calls:
 * each routine works only from its arguments, and each block ends with an empty line so that
 * blocks can be printed one after another.
 */
#include "config_tool/report_text.h"

#include "base/text.h"
#include "config_tool/report_encoding.h"
#include "rules/config_keys.h"

namespace {

// The name's character that the code page could not hold, when the '?' it
// became is what makes the name no file name.
const Warning* NameCharacterLost(const SectionCheck& section)
{
    // The first matching warning wins, so if the name loses several characters, only the first
    // one's detail is quoted.
    for (const Warning& warning : section.warnings) {
        if (warning.code == WarningCode::OutsideCodePage && warning.key == config_key::kName) {
            return &warning;
        }
    }
    return nullptr;
}

// An empty result for None lets callers append the text without checking first. For InvalidName, a
// '?' that came from a name character GBK lacks is told in preference to the list of forbidden
// characters, because that list would not explain where the '?' came from.
std::string RefusalText(const PlacePlan& place, const SectionCheck& section)
{
    const std::string& link = place.linkPath;
    switch (place.refusal) {
    case LinkRefusal::None: return {};
    case LinkRefusal::NoWorkingFolder:
        return "目标路径 " + place.writer.targetPath + " 里没有反斜杠，没有所在的文件夹";
    case LinkRefusal::OldLinkReadOnly:
        return "已有一个只读的 " + link + "，Restore.exe 不会替换它";
    case LinkRefusal::FolderInTheWay: return "已有一个同名的文件夹 " + link;
    case LinkRefusal::DeviceName: return "名称是设备名（CON、NUL、COM1、LPT1 之类），不能作文件名";
    case LinkRefusal::PathTooLong:
        // The count comes from WideLengthOf and not from link.size(), so what is compared with 259
        // is not the ANSI byte length of the path.
        return "快捷方式的完整路径有 " + std::to_string(WideLengthOf(link)) + " 个字符，超过 259";
    case LinkRefusal::InvalidName:
        if (const Warning* lost = NameCharacterLost(section)) {
            return "名称里的字符 " + lost->detail +
                   " 在代码页 936（GBK）里没有，Restore.exe 读到的是“?”，而文件名里不能有“?”";
        }
        return "名称含有文件名里不能有的字符（* ? < > | \"）";
    case LinkRefusal::CannotLook: return "看不到 " + link + " 处有什么";
    }
    // Reached only for a refusal value outside the cases above; that value gets no text.
    return {};
}

// Used both for the NoFileName place outcome and for the NoFileName warning, so the two tell the
// same name in the same words.
std::string NoFileNameText(const std::string& name)
{
    return "名称“" + name + "”留不下文件名（空、只有点和空格，或以 \\、/、: 结尾），"
           "快捷方式会叫“.lnk”或跑到文件夹以外，Restore.exe 不建它";
}

// A pattern in the last part is searched for and the match is "found", but
// the link's target is the pattern itself; a folder part cannot be a
// pattern, so nothing matches.
std::string WildcardText(const Warning& w)
{
    // Example: detail "C:\T*\a.exe" gives folders "C:\T*", so the folder message is returned.
    // "C:\Tools\a*.exe" gives "C:\Tools", so the second message is returned. With no backslash at
    // all, folders is empty and only the second message can come back.
    const std::size_t slash = text::FindLast(w.detail, '\\');
    const std::string folders = slash == std::string::npos ? std::string() : w.detail.substr(0, slash);
    if (text::Contains(folders, "*") || text::Contains(folders, "?")) {
        return w.key + "=" + w.detail + " 的文件夹部分有通配符（* 或 ?）：Restore.exe 查找时文件夹不能是通配符，什么也找不到";
    }
    return w.key + "=" + w.detail +
           " 有通配符（* 或 ?）：Restore.exe 把它当作查找，找到匹配的文件也只会建一个目标就是“" + w.detail +
           "”本身的快捷方式，打不开任何程序；请写出文件的完整名称";
}

std::string OutsideCodePageText(const Warning& w)
{
    // An empty key means the lost character is in the section name itself, not in a key's value.
    const std::string where = w.key.empty() ? "节名" : "“" + w.key + "”";
    std::string text = where + "（第 " + std::to_string(w.line) + " 行）里的字符 " + w.detail +
                       " 在代码页 936（GBK）里没有，Restore.exe 读到的是“?”";
    if (w.key == config_key::kName) text += "，名称里有“?”就不会建快捷方式";
    // The path note is appended when the key equals an entry of kCandidates, the keys that hold
    // search paths.
    for (const char* key : config_key::kCandidates) {
        if (w.key == key) text += "，路径里的“?”会匹配任意一个字符，多半找不到目标";
    }
    return text + "；请换成 GBK 里有的字符";
}

std::string FullwidthBracketsText(const Warning& w)
{
    std::string text = "第 " + std::to_string(w.line) + " 行“" + w.detail +
                       "”用的是全角方括号，不是节名（节名要用半角“[ ]”）：";
    // An empty key means the bracketed line comes before any real section, so its keys belong to
    // none.
    return text + (w.key.empty() ? "它下面的键不属于任何一节，Restore.exe 不看"
                                 : "它下面的键都算在前面的节 [" + w.key + "] 里");
}

std::string MixedEncodingText(const Warning& w)
{
    // The key names the encoding of the odd line or lines, and every other key makes the rest
    // UTF-8. Example: key "GBK" and detail "12" give "第 12 行是 GBK，其余有中文的行是 UTF-8".
    const std::string other = w.key == "UTF-8" ? "GBK" : "UTF-8";
    return "文件混用了 GBK 和 UTF-8 两种编码：第 " + w.detail + " 行是 " + w.key + "，其余有中文的行是 " +
           other + "；Restore.exe 整个文件只按一种编码读，另一种编码的行里的键名和值都成了乱码。"
           "请把整个文件用同一种编码保存（记事本“另存为”时选一种编码）";
}

// Restore.exe itself in the Startup folder is the logon recipe: it is kept
// on the system's drive, in the user's own profile.
std::string StartupOffSystemDriveText(const Warning& w)
{
    // The text after the last backslash is the file name; without a backslash, the whole detail is
    // used.
    const std::size_t slash = text::FindLast(w.detail, '\\');
    const std::string fileName = slash == std::string::npos ? w.detail : w.detail.substr(slash + 1);
    std::string text = "启动文件夹里的快捷方式指向 " + w.detail + "，它不在系统盘 " + w.key +
                       " 上：下次登录之前这个盘的盘符可能会变（或者盘不在），那时登录就打不开它";
    // The comparison ignores ASCII case, so "restore.EXE" also gets the advice about moving
    // Restore.exe and config.ini.
    if (text::EqualIgnoringAsciiCase(fileName, "Restore.exe")) {
        text += "，也就没有什么来修好快捷方式了；请把 Restore.exe 和 config.ini 放在系统盘上自己的用户文件夹里"
                "（例如 %USERPROFILE%\\Restore），不要放在 " + w.key +
                "\\ 下新建的文件夹里（别的用户通常也能改那里的文件）";
    }
    return text;
}

// Names are joined with "、" and the result begins with "。", so AccessErrorText can append it
// straight after the missing-file sentence. Example: {"config.ini.txt"} gives "。旁边有
// config.ini.txt：…".
std::string SimilarNamesText(const std::vector<std::string>& similar)
{
    std::string text;
    for (const std::string& name : similar) {
        if (!text.empty()) text += "、";
        text += name;
    }
    return "。旁边有 " + text +
           "：Windows 隐藏了已知的扩展名，它在资源管理器里看起来像 config.ini；请把它改名为 config.ini";
}

// This switch, Planned and ReadBackField must cover the same LinkField values. A value outside the
// cases falls back to the target in all three.
std::string FieldName(LinkField field)
{
    switch (field) {
    case LinkField::Target: return "目标";
    case LinkField::Arguments: return "参数";
    case LinkField::WorkingDirectory: return "起始位置";
    }
    return "目标";
}

const std::string& Planned(const ShortcutPlan& plan, LinkField field)
{
    switch (field) {
    case LinkField::Target: return plan.targetPath;
    case LinkField::Arguments: return plan.arguments;
    case LinkField::WorkingDirectory: return plan.workingDirectory;
    }
    return plan.targetPath;
}

const std::wstring& ReadBackField(const LinkReadBack& link, LinkField field)
{
    switch (field) {
    case LinkField::Target: return link.target;
    case LinkField::Arguments: return link.arguments;
    case LinkField::WorkingDirectory: return link.workingDirectory;
    }
    return link.target;
}

// Each differing field gives the value read back from the link, converted from wide text to ANSI,
// next to the planned value. Fields are joined with "；". Example: differing {Arguments} gives
// "参数是“/a”，预计“/b”".
std::string FieldsThatDiffer(const PlacePlan& place, const PlaceResult& result)
{
    std::string differ;
    for (const LinkField field : result.differing) {
        if (!differ.empty()) differ += "；";
        differ += FieldName(field) + "是“" + WideToAnsi(ReadBackField(result.readBack, field)) + "”，预计“" +
                  Planned(place.writer, field) + "”";
    }
    return differ;
}

// The folder a link goes into, with its last backslash.
std::string LinkFolder(const PlacePlan& place)
{
    // With no backslash, npos + 1 wraps to 0 and the result is empty. "C:\U\Desktop\a.lnk" gives
    // "C:\U\Desktop\".
    return place.linkPath.substr(0, place.linkPath.find_last_of('\\') + 1);
}

}  // namespace

// Both names come from the place's row in the PlaceRowOf table.
const char* PlaceName(Place place) { return PlaceRowOf(place).name; }

const char* FolderName(Place place) { return PlaceRowOf(place).folderName; }

const char* EncodingText(ConfigEncoding encoding)
{
    switch (encoding) {
    case ConfigEncoding::Ansi: return "GBK（ANSI）";
    case ConfigEncoding::Utf16Le: return "UTF-16LE（带标记，记事本的“Unicode”）";
    case ConfigEncoding::Utf16Be: return "UTF-16BE（带标记）";
    case ConfigEncoding::Utf8Bom: return "UTF-8（带标记）";
    case ConfigEncoding::Utf8: return "UTF-8（不带标记）";
    }
    return "GBK（ANSI）";
}

// Candidate numbers count from 1, so number 1 picks kCandidates[0]. The number must be at least 1
// and within kCandidates.
const char* CandidateKey(const CandidateTry& candidate)
{
    return config_key::kCandidates[static_cast<std::size_t>(candidate.number - 1)];
}

std::string NoLinkText(const PlacePlan& place, const SectionCheck& section)
{
    // Link needs no reason. NotFound gets none here either, because a section that finds nothing
    // is told through TriedLines instead.
    switch (place.outcome) {
    case PlaceOutcome::Link:
    case PlaceOutcome::NotFound: return {};
    case PlaceOutcome::NoFolder:
        return std::string("系统没有报告当前用户的") + FolderName(place.place) + "（被删除或改名了？）";
    case PlaceOutcome::FolderBlocked:
        return "开始菜单里的文件夹 " + place.madeBelow + " 建不了：路径上有一个同名的文件";
    case PlaceOutcome::FolderIsLink:
        return "开始菜单里的文件夹 " + place.madeBelow +
               " 的路径上有符号链接或连接点，它可能通到开始菜单以外的地方，Restore.exe 不从那里走";
    case PlaceOutcome::NoFileName: return NoFileNameText(section.entry.Name);
    case PlaceOutcome::Refused: return RefusalText(place, section);
    }
    return {};
}

// How key and detail are read depends on the code. For UnknownKey and UnknownPlace, a non-empty
// detail is a suggested spelling.
std::string WarningText(const Warning& w)
{
    switch (w.code) {
    case WarningCode::UnknownKey: {
        std::string text = "键“" + w.key + "”不是 Restore.exe 认识的键，它不看这个键";
        if (!w.detail.empty()) text += "；是不是想写“" + w.detail + "”？";
        return text;
    }
    case WarningCode::Wildcard: return WildcardText(w);
    case WarningCode::OutsideCodePage: return OutsideCodePageText(w);
    case WarningCode::FullwidthBrackets: return FullwidthBracketsText(w);
    case WarningCode::MixedEncoding: return MixedEncodingText(w);
    case WarningCode::SectionsCut:
        // Here the key is the first section Restore.exe cannot see, and the detail is how many
        // sections are cut off.
        return "节名太多，超出 Restore.exe 读节名用的 204800 字节：从 [" + w.key + "] 起的 " + w.detail +
               " 节 Restore.exe 看不到，不会建快捷方式";
    case WarningCode::FullwidthEquals:
        return "“" + w.key + "”用的是全角等号“＝”，Restore.exe 读不到这个键（要用半角“=”）";
    case WarningCode::DuplicateKey: return "键“" + w.key + "”写了不止一次，只有第一个有用";
    case WarningCode::MissingName: return "没有“名称”或名称为空：不建快捷方式";
    case WarningCode::NoFileName: return NoFileNameText(w.detail);
    case WarningCode::DuplicateName:
        return "和前面的节 [" + w.key + "] 建同一个快捷方式 " + w.detail + "：后面的会替换前面的";
    case WarningCode::DuplicateSection:
        return "节名 [" + w.key + "] 在文件里出现不止一次：Restore.exe 每次读到的都是第一个的值";
    case WarningCode::NameChanged:
        return "名称会丢掉一部分，快捷方式文件叫“" + w.detail +
               "”（点后面的部分会当作扩展名去掉，斜杠、反斜杠、冒号前面的部分也会去掉；"
               "名称里有点时，写成“名称=…….lnk”就能保留整个名称）";
    case WarningCode::IconIndex:
        return w.key + "=" + w.detail + " 带图标序号，这样的文件不存在，图标会被丢掉；请写图标文件本身的路径";
    case WarningCode::RelativePath: return w.key + "=" + w.detail + " 不是以盘符开头的完整路径";
    case WarningCode::ValueCut: return "“" + w.key + "”的值超过 10239 字节，只读到前 10239 字节";
    case WarningCode::EncodingUnread: return "Windows 上的 Restore.exe 读不了这种编码，请用 GBK（ANSI）保存";
    case WarningCode::NoSections: return "文件里没有一节，Restore.exe 什么也不做";
    case WarningCode::UnknownPlace:
        return "位置里的“" + w.key + "”不是 Restore.exe 认识的位置（桌面、开始菜单、启动），它不看这个词；是不是想写“" +
               w.detail + "”？";
    case WarningCode::StartMenuFolder:
        return "开始菜单文件夹=" + w.detail +
               " 不是开始菜单“程序”里的普通相对文件夹（不能有盘符、冒号、连续的反斜杠、“.”“..”、"
               "结尾的空格或点、文件名里不能有的字符，也不能太长；文件夹之间用 \\ 分隔），"
               "快捷方式会放在“程序”文件夹本身";
    case WarningCode::StartMenuStartup:
        return "开始菜单文件夹=" + w.detail +
               " 是“启动”文件夹（或在它里面），放在那里的快捷方式每次登录都会运行程序；"
               "快捷方式会放在“程序”文件夹本身。要开机启动，请写“位置=启动”";
    case WarningCode::FolderNotWritable:
        return "Restore.exe 所在的文件夹 " + w.detail +
               " 写不进去（只读的盘，或者这个用户没有写入权限），它的日志不会写下来";
    case WarningCode::StartupOffSystemDrive: return StartupOffSystemDriveText(w);
    }
    // A code outside the cases gets an empty text.
    return {};
}

std::string ReplacedText(const ReplacedPlace& replaced)
{
    // bySameSection means a later place of this same section writes the link again, so the section
    // is named by its place, not by another section name.
    if (replaced.bySameSection) return std::string("被本节后面的") + PlaceName(replaced.byPlace) + "替换";
    return "被后面的 [" + replaced.by + "] 替换";
}

std::string ElsewhereText()
{
    return "因为上面的警告，这一节的快捷方式没有放在 config.ini 写的位置";
}

std::vector<std::string> MovedArgumentLines(const SectionPlan& plan)
{
    std::vector<std::string> lines;
    // Each line is indented two spaces, so it sits under the section's own lines.
    for (const MovedArgumentPath& path : plan.movedArguments) {
        lines.push_back("  参数里的 " + path.from + " 只在目标所在的盘上有，改为 " + path.to);
    }
    return lines;
}

// Cases are checked in order: an icon the finding settled on is shown as it is; no configured
// icon; the configured icon missing with no other drive chosen (chosenIcon equals icon); or both
// the configured icon and its copy on the target's drive missing.
std::string IconText(const CandidateTry& found)
{
    const CandidateFinding& finding = found.finding;
    if (!finding.iconLocation.empty()) return finding.iconLocation;
    if (found.icon.empty()) return "无（没有配置图标）";
    if (finding.chosenIcon == found.icon) return "无（" + found.icon + " 不存在）";
    return "无（" + found.icon + " 不存在，换到目标所在盘的 " + finding.chosenIcon + " 也不存在）";
}

std::string AccessErrorText(const std::string& configPath, ConfigAccess access,
                            const std::vector<std::string>& similar)
{
    // Readable has no case of its own, so it falls through to the same generic unreadable text as
    // Unreadable.
    switch (access) {
    case ConfigAccess::Missing:
        return "找不到 " + configPath + "：Restore.exe 不会建任何快捷方式" +
               (similar.empty() ? "。" : SimilarNamesText(similar) + "。");
    case ConfigAccess::PathTooLong:
        return "路径太长：" + configPath + " 有 " + std::to_string(WideLengthOf(configPath)) +
               " 个字符，超过 259，Windows 的 ANSI 文件函数打不开它，Restore.exe 也读不了。"
               "请把文件夹放到路径短一些的地方。";
    case ConfigAccess::Readable:
    case ConfigAccess::Unreadable: break;
    }
    return "读不了 " + configPath + "（被别的程序占用，或者它是文件夹？）";
}

std::vector<std::string> FileHeadingLines(const ConfigCheck& config)
{
    // ProgramReads decides the wording of the encoding line and whether the extra "cannot read"
    // note is added before the file's warnings.
    const bool windowsReads = ProgramReads(config.encoding);
    std::vector<std::string> lines;
    lines.push_back("配置文件：" + config.configPath);
    lines.push_back(std::string("编码：") + EncodingText(config.encoding) +
                    (windowsReads ? "，Restore.exe 能读" : "，Restore.exe 读不了"));
    if (!windowsReads) {
        lines.push_back("在 Windows 上，Restore.exe 读不了这个文件，一个快捷方式也不会建。"
                        "下面各节只是这台电脑读到的内容。");
    }
    for (const Warning& warning : config.fileWarnings) lines.push_back("警告：" + WarningText(warning));
    lines.emplace_back();
    return lines;
}

std::vector<std::string> TriedLines(const SectionCheck& section)
{
    std::vector<std::string> lines;
    // Each candidate gives one of three forms: a key that names nothing is not tried; an empty
    // tried list means no fixed disk was available; otherwise every tried path follows on its own
    // line, indented six spaces.
    for (const CandidateTry& candidate : section.plan.candidates) {
        const std::string key = CandidateKey(candidate);
        if (candidate.namesNothing) {
            lines.push_back("    " + key + "：空或只有盘符，不试");
            continue;
        }
        if (candidate.finding.tried.empty()) {
            lines.push_back("    " + key + "：" + candidate.path + "（没有固定磁盘可试）");
            continue;
        }
        lines.push_back("    " + key + "：" + candidate.path + "，试过：");
        for (const std::string& path : candidate.finding.tried) lines.push_back("      " + path);
    }
    return lines;
}

std::string LinkPathsText(const SectionCheck& section)
{
    std::string paths;
    for (const PlacePlan& place : section.plan.places) {
        // Places without a link path are skipped, so a section with no place folder gets "" rather
        // than empty parentheses.
        if (place.linkPath.empty()) continue;
        if (!paths.empty()) paths += "、";
        paths += place.linkPath;
    }
    return paths.empty() ? std::string() : "（" + paths + "）";
}

std::vector<std::string> WriterLines(ShortcutWriterKind writer)
{
    // ShellLink adds a second, warning line: the fallback object still makes the same links.
    switch (writer) {
    case ShortcutWriterKind::ShellObject: return {"写快捷方式用：脚本宿主的 WshShell 对象（wshom.ocx）"};
    case ShortcutWriterKind::ShellLink:
        return {"写快捷方式用：系统自己的快捷方式对象（IShellLinkW）",
                "警告：这台电脑上建不了脚本宿主的 WshShell 对象（wshom.ocx 没有注册，或者读不了），"
                "Restore.exe 会改用系统自己的快捷方式对象，建出同样的快捷方式"};
    }
    return {};
}

std::string NotMadeText(const PlacePlan& place, const PlaceResult& result)
{
    // For ReadBackDiffers, readBack.loaded separates a link that was read but differs from one the
    // system object could not read at all.
    switch (result.whyNot) {
    case NotMadeReason::None: return {};
    case NotMadeReason::Held: return "原来的快捷方式被别的程序占用着，替换不了";
    case NotMadeReason::OldLinkReadOnly: return "原来的快捷方式是只读的";
    case NotMadeReason::ReadBackDiffers:
        return result.readBack.loaded ? "建了，但读出来不对：" + FieldsThatDiffer(place, result)
                                      : "建了，但系统的快捷方式对象读不了它";
    case NotMadeReason::FolderMissing: return "文件夹 " + LinkFolder(place) + " 不存在";
    case NotMadeReason::FolderReadOnly:
        return "文件夹 " + LinkFolder(place) + " 写不进去（只读，或者没有写入权限）";
    case NotMadeReason::Unknown: return "原因不明";
    }
    return {};
}

std::string RestoreMissingText(std::string_view program, std::string_view needing, const std::string& restorePath)
{
    // program and needing are converted to std::string so that they can be joined with + to the
    // rest of the text.
    return std::string(program) + " 旁边没有 Restore.exe（找的是 " + restorePath + "）：" + std::string(needing) +
           " 要和 Restore.exe、config.ini 放在同一个文件夹里。";
}

std::string RunTroubleText(const RunReport& report)
{
    const std::string& restore = report.restorePath;
    // Every end except Ended returns a text. Ended returns "" only when the exit code is 0.
    switch (report.run.end) {
    case RunEnd::RestoreMissing:
        return RestoreMissingText("RestoreConfig.exe", "run", restore);
    case RunEnd::ConfigUnreadable:
        // Uses the prediction's path, access and similar names, so run words a config.ini it
        // cannot read the same way check does.
        return AccessErrorText(report.prediction.configPath, report.prediction.access,
                               report.prediction.similarNames);
    case RunEnd::NotStarted:
        return "启动不了 " + restore + "（错误 " + std::to_string(report.run.startError) + "）。";
    case RunEnd::TimedOut:
        return "Restore.exe 运行了 " + std::to_string(report.waitSeconds) +
               " 秒还没有结束，不再等它（它还在运行）。";
    case RunEnd::Stopped: return "没有等 Restore.exe 运行完（它还在运行）。";
    case RunEnd::Ended: break;
    }
    if (report.run.exitCode == 0) return {};
    return "Restore.exe 出了故障（退出码 " + std::to_string(report.run.exitCode) + "），详情在它的错误日志 " +
           report.errorLogPath + " 里。";
}

namespace {

void AddPlaceLines(std::vector<std::string>& lines, const SectionCheck& section, bool windowsReads)
{
    // Each place gives one line: a planned link, marked when a later link replaces it; no link and
    // no path; or a named path that will not be made, with its reason.
    for (std::size_t i = 0; i < section.plan.places.size(); ++i) {
        const PlacePlan& place = section.plan.places[i];
        const std::string label = std::string("  ") + PlaceName(place.place) + "：";
        if (place.MakesLink()) {
            const ReplacedPlace* replaced = section.ReplacedAt(i);
            lines.push_back(label + (windowsReads ? "将建立快捷方式：" : "（只在这台电脑上）会建快捷方式：") +
                            place.linkPath + (replaced != nullptr ? "，但会" + ReplacedText(*replaced) : ""));
        } else if (place.linkPath.empty()) {
            lines.push_back(label + "不建快捷方式：" + NoLinkText(place, section));
        } else {
            lines.push_back(label + "不会建快捷方式 " + place.linkPath + "：" + NoLinkText(place, section));
        }
    }
}

void AddFoundLines(std::vector<std::string>& lines, const SectionCheck& section, const CandidateTry& found)
{
    const ShortcutPlan& shortcut = section.plan.shortcut;
    // The drive is the first character of targetPath, so the target must start with a drive
    // letter. Example: "D:\App\a.exe" gives "D:".
    const char drive[3] = {shortcut.targetPath[0], ':', '\0'};
    lines.push_back(std::string("  找到：") + CandidateKey(found) + "（第 " + std::to_string(found.number) +
                    " 个路径），在 " + drive + " 盘");
    lines.push_back("  目标：" + shortcut.targetPath);
    lines.push_back("  起始位置：" + shortcut.workingDirectory);
    lines.push_back("  图标：" + IconText(found));
    lines.push_back("  参数：" + (shortcut.arguments.empty() ? "（无）" : shortcut.arguments));
    for (const std::string& line : MovedArgumentLines(section.plan)) lines.push_back(line);
}

void AddLines(std::vector<std::string>& lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

std::string RunPlaceLine(const SectionCheck& section, std::size_t index, const PlaceResult& result)
{
    const PlacePlan& place = section.plan.places[index];
    const std::string label = std::string("  ") + PlaceName(place.place) + "：";
    // Checked in order: a made link; a link the run reports replaced, told only when the check
    // knows who replaced it; a predicted link that did not come back; and last, a place that never
    // had a link planned.
    if (result.made) return label + kRestoredWord + " " + place.linkPath;
    if (const ReplacedPlace* replaced = section.ReplacedAt(index); result.replaced && replaced != nullptr) {
        return label + place.linkPath + " " + ReplacedText(*replaced);
    }
    if (result.predicted) return label + kNotMadeWord + " " + place.linkPath + "：" + NotMadeText(place, result);
    if (place.linkPath.empty()) return label + "不建快捷方式：" + NoLinkText(place, section);
    return label + "不建快捷方式 " + place.linkPath + "：" + NoLinkText(place, section);
}

}  // namespace

std::vector<std::string> CheckSectionLines(const SectionCheck& section, bool windowsReads)
{
    std::vector<std::string> lines;
    lines.push_back("[" + section.section + "]  名称：" + section.entry.Name);
    // Found() decides the layout: a found target lists places and target details, while a missing
    // one lists every candidate tried.
    if (const CandidateTry* found = section.plan.Found()) {
        AddPlaceLines(lines, section, windowsReads);
        AddFoundLines(lines, section, *found);
    } else {
        lines.push_back("  找不到目标，不建快捷方式" + LinkPathsText(section) + "。");
        AddLines(lines, TriedLines(section));
    }
    // Warnings come after the place and target lines, and the empty line closes the block.
    for (const Warning& warning : section.warnings) lines.push_back("  警告：" + WarningText(warning));
    lines.emplace_back();
    return lines;
}

std::string EncodingUnreadText() { return "Restore.exe 读不了这种编码"; }

std::string CheckSummaryLine(const CheckTotals& totals, bool windowsReads)
{
    // When Restore.exe cannot read the encoding, only the counts of sections and warnings are
    // given, because on Windows it makes no link at all.
    if (!windowsReads) {
        return "合计：在 Windows 上不建任何快捷方式（" + EncodingUnreadText() + "）。这台电脑读到 " +
               std::to_string(totals.sections) + " 节，" + std::to_string(totals.warnings) + " 条警告。";
    }
    // The replaced note appears only when at least one link is replaced.
    const std::string replaced =
        totals.replaced > 0 ? "（另有 " + std::to_string(totals.replaced) + " 个会被后面的替换）" : "";
    return "合计：" + std::to_string(totals.sections) + " 节，将建 " + std::to_string(totals.links) +
           " 个快捷方式" + replaced + "，" + std::to_string(totals.notFound) + " 节找不到目标，" +
           std::to_string(totals.noLink) + " 节找到目标但不建快捷方式，" + std::to_string(totals.warnings) +
           " 条警告。";
}

std::vector<std::string> RunSectionLines(const SectionCheck& section, const SectionResult& result)
{
    std::vector<std::string> lines;
    lines.push_back("[" + section.section + "]  名称：" + section.entry.Name);
    if (section.plan.Found() == nullptr) {
        lines.push_back("  没找到目标，没有建快捷方式" + LinkPathsText(section) + "。");
        AddLines(lines, TriedLines(section));
    } else {
        // result.places is indexed in step with section.plan.places, so it must not be longer than
        // plan.places; RunPlaceLine reads plan.places[i].
        for (std::size_t i = 0; i < result.places.size(); ++i) {
            lines.push_back(RunPlaceLine(section, i, result.places[i]));
        }
        lines.push_back("  目标：" + section.plan.shortcut.targetPath);
    }
    for (const Warning& warning : section.warnings) lines.push_back("  警告：" + WarningText(warning));
    // The elsewhere line follows the warnings that caused it.
    if (section.LinkGoesElsewhere()) lines.push_back("  " + ElsewhereText() + "。");
    lines.emplace_back();
    return lines;
}

std::string RunSummaryLine(const RunTotals& totals, std::size_t sections)
{
    const std::string replaced =
        totals.replaced > 0 ? "（另有 " + std::to_string(totals.replaced) + " 个被后面的替换）" : "";
    const std::string elsewhere =
        totals.placedElsewhere > 0
            ? "，" + std::to_string(totals.placedElsewhere) + " 节的快捷方式没有放在 config.ini 写的位置"
            : "";
    return "合计：" + std::to_string(sections) + " 节，" + kRestoredWord + " " + std::to_string(totals.made) +
           " 个快捷方式" + replaced + "，" + kNotMadeWord + " " + std::to_string(totals.notMade) + " 个，" +
           std::to_string(totals.notFound) + " 节没找到目标，" + std::to_string(totals.withoutLink) +
           " 节一个快捷方式也没有" + elsewhere + "。";
}
