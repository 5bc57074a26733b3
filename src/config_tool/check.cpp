#include "config_tool/check.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/com_text.h"
#include "base/program_path.h"
#include "base/text.h"
#include "config_tool/arguments.h"
#include "config_tool/console.h"
#include "config_tool/folder_access.h"
#include "config_tool/json.h"
#include "config_tool/section_check.h"
#include "rules/config_keys.h"
#include "shell/shortcut_writer.h"

namespace {

struct Totals {
    int sections = 0;
    int links = 0;
    int notFound = 0;
    int noLink = 0;
    int warnings = 0;
    int placesWithoutLink = 0;   // places of found sections that get no link
};

Totals Count(const ConfigCheck& config)
{
    Totals totals;
    totals.sections = static_cast<int>(config.sections.size());
    totals.warnings = static_cast<int>(config.fileWarnings.size());
    for (const SectionCheck& section : config.sections) {
        if (section.outcome == Outcome::NotFound) ++totals.notFound;
        if (section.outcome == Outcome::NoLink) ++totals.noLink;
        totals.warnings += static_cast<int>(section.warnings.size());
        if (section.outcome == Outcome::NotFound) continue;
        for (const PlacePlan& place : section.plan.places) {
            ++(place.MakesLink() ? totals.links : totals.placesWithoutLink);
        }
    }
    return totals;
}

int ExitCodeFor(const Totals& totals)
{
    const bool clean = totals.warnings == 0 && totals.notFound == 0 && totals.noLink == 0 &&
                       totals.placesWithoutLink == 0;
    return clean ? kExitClean : kExitAttention;
}

const char* EncodingCode(ConfigEncoding encoding)
{
    switch (encoding) {
    case ConfigEncoding::Ansi: return "gbk";
    case ConfigEncoding::Utf16Le: return "utf-16le";
    case ConfigEncoding::Utf16Be: return "utf-16be";
    case ConfigEncoding::Utf8Bom: return "utf-8-bom";
    case ConfigEncoding::Utf8: return "utf-8";
    }
    return "gbk";
}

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

const char* PlaceCode(Place place)
{
    switch (place) {
    case Place::Desktop: return "desktop";
    case Place::StartMenu: return "start_menu";
    case Place::Startup: return "startup";
    }
    return "desktop";
}

const char* RefusalCode(LinkRefusal refusal)
{
    switch (refusal) {
    case LinkRefusal::None: return "";
    case LinkRefusal::NoWorkingFolder: return "no_folder";
    case LinkRefusal::OldLinkReadOnly: return "old_link_read_only";
    case LinkRefusal::FolderInTheWay: return "folder_in_the_way";
    case LinkRefusal::DeviceName: return "device_name";
    case LinkRefusal::PathTooLong: return "link_path_too_long";
    case LinkRefusal::InvalidName: return "invalid_name";
    case LinkRefusal::CannotLook: return "cannot_look";
    }
    return "";
}

// Why a place gets no link, as a code: the place's own reasons, else the writer's.
const char* ReasonCode(const PlacePlan& place)
{
    switch (place.outcome) {
    case PlaceOutcome::Link: return "";
    case PlaceOutcome::NotFound: return "not_found";
    case PlaceOutcome::NoFolder: return "no_folder_for_place";
    case PlaceOutcome::FolderBlocked: return "start_menu_folder_blocked";
    case PlaceOutcome::Refused: return RefusalCode(place.refusal);
    }
    return "";
}

const char* PlaceName(Place place)
{
    switch (place) {
    case Place::Desktop: return "桌面";
    case Place::StartMenu: return "开始菜单";
    case Place::Startup: return "启动文件夹";
    }
    return "桌面";
}

const char* FolderName(Place place)
{
    switch (place) {
    case Place::Desktop: return "桌面文件夹";
    case Place::StartMenu: return "开始菜单的“程序”文件夹";
    case Place::Startup: return "启动文件夹";
    }
    return "桌面文件夹";
}

// The name's character that the code page could not hold, when the '?' it
// became is what makes the name no file name.
const Warning* NameCharacterLost(const SectionCheck& section)
{
    for (const Warning& warning : section.warnings) {
        if (warning.code == "outside_code_page" && warning.key == config_key::kName) return &warning;
    }
    return nullptr;
}

std::string RefusalText(const PlacePlan& place, const SectionCheck& section)
{
    const std::string& link = place.linkPath;
    switch (place.outcome) {
    case PlaceOutcome::Link:
    case PlaceOutcome::NotFound: return {};
    case PlaceOutcome::NoFolder:
        return std::string("系统没有报告当前用户的") + FolderName(place.place) + "（被删除或改名了？）";
    case PlaceOutcome::FolderBlocked:
        return "开始菜单里的文件夹 " + place.madeBelow + " 建不了：路径上有一个同名的文件";
    case PlaceOutcome::Refused: break;
    }
    switch (place.refusal) {
    case LinkRefusal::None: return {};
    case LinkRefusal::NoWorkingFolder:
        return "目标路径 " + place.writer.targetPath + " 里没有反斜杠，没有所在的文件夹";
    case LinkRefusal::OldLinkReadOnly:
        return "已有一个只读的 " + link + "，Restore.exe 不会替换它";
    case LinkRefusal::FolderInTheWay: return "已有一个同名的文件夹 " + link;
    case LinkRefusal::DeviceName: return "名称是设备名（CON、NUL、COM1、LPT1 之类），不能作文件名";
    case LinkRefusal::PathTooLong:
        return "快捷方式的完整路径有 " + std::to_string(WideLength(link)) + " 个字符，超过 259";
    case LinkRefusal::InvalidName:
        if (const Warning* lost = NameCharacterLost(section)) {
            return "名称里的字符 " + lost->detail +
                   " 在代码页 936（GBK）里没有，Restore.exe 读到的是“?”，而文件名里不能有“?”";
        }
        return "名称含有文件名里不能有的字符（* ? < > | \"）";
    case LinkRefusal::CannotLook: return "看不到 " + link + " 处有什么";
    }
    return {};
}

// A pattern in the last part is searched for and the match is "found", but
// the link's target is the pattern itself; a folder part cannot be a
// pattern, so nothing matches.
std::string WildcardText(const Warning& w)
{
    const std::size_t slash = text::FindLast(w.detail, '\\');
    const std::string folders = slash == std::string::npos ? std::string() : w.detail.substr(0, slash);
    if (text::Contains(folders, "*") || text::Contains(folders, "?")) {
        return w.key + "=" + w.detail + " 的文件夹部分有通配符（* 或 ?）：Restore.exe 查找时文件夹不能是通配符，什么也找不到";
    }
    return w.key + "=" + w.detail +
           " 有通配符（* 或 ?）：Restore.exe 把它当作查找，找到匹配的文件也只会建一个目标就是“" + w.detail +
           "”本身的快捷方式，打不开任何程序；请写出文件的完整名称";
}

std::string WarningText(const Warning& w)
{
    if (w.code == "unknown_key") {
        std::string text = "键“" + w.key + "”不是 Restore.exe 认识的键，它不看这个键";
        if (!w.detail.empty()) text += "；是不是想写“" + w.detail + "”？";
        return text;
    }
    if (w.code == "wildcard") return WildcardText(w);
    if (w.code == "outside_code_page") {
        const std::string where = w.key.empty() ? "节名" : "“" + w.key + "”";
        std::string text = where + "（第 " + std::to_string(w.line) + " 行）里的字符 " + w.detail +
                           " 在代码页 936（GBK）里没有，Restore.exe 读到的是“?”";
        if (w.key == config_key::kName) text += "，名称里有“?”就不会建快捷方式";
        for (const char* key : config_key::kCandidates) {
            if (w.key == key) text += "，路径里的“?”会匹配任意一个字符，多半找不到目标";
        }
        return text + "；请换成 GBK 里有的字符";
    }
    if (w.code == "fullwidth_brackets") {
        std::string text = "第 " + std::to_string(w.line) + " 行“" + w.detail +
                           "”用的是全角方括号，不是节名（节名要用半角“[ ]”）：";
        return text + (w.key.empty() ? "它下面的键不属于任何一节，Restore.exe 不看"
                                     : "它下面的键都算在前面的节 [" + w.key + "] 里");
    }
    if (w.code == "mixed_encoding") {
        const std::string other = w.key == "UTF-8" ? "GBK" : "UTF-8";
        return "文件混用了 GBK 和 UTF-8 两种编码：第 " + w.detail + " 行是 " + w.key + "，其余有中文的行是 " +
               other + "；Restore.exe 整个文件只按一种编码读，另一种编码的行里的键名和值都成了乱码。"
               "请把整个文件用同一种编码保存（记事本“另存为”时选一种编码）";
    }
    if (w.code == "sections_cut") {
        return "节名太多，超出 Restore.exe 读节名用的 204800 字节：从 [" + w.key + "] 起的 " + w.detail +
               " 节 Restore.exe 看不到，不会建快捷方式";
    }
    if (w.code == "fullwidth_equals") {
        return "“" + w.key + "”用的是全角等号“＝”，Restore.exe 读不到这个键（要用半角“=”）";
    }
    if (w.code == "duplicate_key") return "键“" + w.key + "”写了不止一次，只有第一个有用";
    if (w.code == "missing_name") return "没有“名称”或名称为空：快捷方式会叫“.lnk”";
    if (w.code == "duplicate_name") {
        return "和前面的节 [" + w.key + "] 建同一个快捷方式 " + w.detail + "：后面的会替换前面的";
    }
    if (w.code == "duplicate_section") {
        return "节名 [" + w.key + "] 在文件里出现不止一次：Restore.exe 每次读到的都是第一个的值";
    }
    if (w.code == "name_changed") {
        return "名称会丢掉一部分，快捷方式文件叫“" + w.detail +
               "”（点后面的部分会当作扩展名去掉，斜杠、反斜杠、冒号前面的部分也会去掉；"
               "名称里有点时，写成“名称=…….lnk”就能保留整个名称）";
    }
    if (w.code == "icon_index") {
        return w.key + "=" + w.detail + " 带图标序号，这样的文件不存在，图标会被丢掉；请写图标文件本身的路径";
    }
    if (w.code == "relative_path") return w.key + "=" + w.detail + " 不是以盘符开头的完整路径";
    if (w.code == "value_cut") return "“" + w.key + "”的值超过 10239 字节，只读到前 10239 字节";
    if (w.code == "encoding_unread") return "Windows 上的 Restore.exe 读不了这种编码，请用 GBK（ANSI）保存";
    if (w.code == "no_sections") return "文件里没有一节，Restore.exe 什么也不做";
    if (w.code == "unknown_place") {
        return "位置里的“" + w.key + "”不是 Restore.exe 认识的位置（桌面、开始菜单、启动），它不看这个词；是不是想写“" +
               w.detail + "”？";
    }
    if (w.code == "start_menu_folder") {
        return "开始菜单文件夹=" + w.detail +
               " 不是开始菜单“程序”里的普通相对文件夹（不能有盘符、开头或连续的反斜杠、“.”“..”、"
               "文件名里不能有的字符，也不能太长），快捷方式会放在“程序”文件夹本身";
    }
    if (w.code == "folder_not_writable") {
        return "Restore.exe 所在的文件夹 " + w.detail +
               " 写不进去（只读的盘，或者这个用户没有写入权限），它的日志不会写下来";
    }
    return w.code;
}

std::string IconText(const CandidateTry& found)
{
    const CandidateFinding& finding = found.finding;
    if (!finding.iconLocation.empty()) return finding.iconLocation;
    if (found.icon.empty()) return "无（没有配置图标）";
    if (finding.chosenIcon == found.icon) return "无（" + found.icon + " 不存在）";
    return "无（" + found.icon + " 不存在，换到目标所在盘的 " + finding.chosenIcon + " 也不存在）";
}

const char* CandidateKey(const CandidateTry& candidate)
{
    return config_key::kCandidates[static_cast<std::size_t>(candidate.number - 1)];
}

void PrintTried(const SectionCheck& section)
{
    for (const CandidateTry& candidate : section.plan.candidates) {
        const std::string key = CandidateKey(candidate);
        if (candidate.namesNothing) {
            PrintLine("    " + key + "：空或只有盘符，不试");
            continue;
        }
        if (candidate.finding.tried.empty()) {
            PrintLine("    " + key + "：" + candidate.path + "（没有固定磁盘可试）");
            continue;
        }
        PrintLine("    " + key + "：" + candidate.path + "，试过：");
        for (const std::string& path : candidate.finding.tried) PrintLine("      " + path);
    }
}

// The link paths a section would have had, for one that finds nothing.
std::string LinkPathsText(const SectionCheck& section)
{
    std::string paths;
    for (const PlacePlan& place : section.plan.places) {
        if (place.linkPath.empty()) continue;
        if (!paths.empty()) paths += "、";
        paths += place.linkPath;
    }
    return paths.empty() ? std::string() : "（" + paths + "）";
}

// windowsReads false: the lines tell what this machine reads, which is not
// what Restore.exe on Windows does with the file.
void PrintPlaces(const SectionCheck& section, bool windowsReads)
{
    for (const PlacePlan& place : section.plan.places) {
        const std::string label = std::string("  ") + PlaceName(place.place) + "：";
        if (place.MakesLink()) {
            PrintLine(label + (windowsReads ? "将建立快捷方式：" : "（只在这台电脑上）会建快捷方式：") +
                      place.linkPath);
        } else if (place.linkPath.empty()) {
            PrintLine(label + "不建快捷方式：" + RefusalText(place, section));
        } else {
            PrintLine(label + "不会建快捷方式 " + place.linkPath + "：" + RefusalText(place, section));
        }
    }
}

void PrintSectionText(const SectionCheck& section, bool windowsReads)
{
    PrintLine("[" + section.section + "]  名称：" + section.entry.Name);
    const CandidateTry* found = section.plan.Found();
    if (found == nullptr) {
        PrintLine("  找不到目标，不建快捷方式" + LinkPathsText(section) + "。");
        PrintTried(section);
    } else {
        PrintPlaces(section, windowsReads);
        const ShortcutPlan& shortcut = section.plan.shortcut;
        const char drive[3] = {shortcut.targetPath[0], ':', '\0'};
        PrintLine(std::string("  找到：") + CandidateKey(*found) + "（第 " +
                  std::to_string(found->number) + " 个路径），在 " + drive + " 盘");
        PrintLine("  目标：" + shortcut.targetPath);
        PrintLine("  起始位置：" + shortcut.workingDirectory);
        PrintLine("  图标：" + IconText(*found));
        PrintLine("  参数：" + (shortcut.arguments.empty() ? "（无）" : shortcut.arguments));
    }
    for (const Warning& warning : section.warnings) PrintLine("  警告：" + WarningText(warning));
    PrintLine();
}

std::string JsonText(const std::string& ansi) { return JsonString(AnsiToUtf8(ansi)); }

const char* OutcomeCode(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Link: return "link";
    case Outcome::NotFound: return "not_found";
    case Outcome::NoLink: return "no_link";
    }
    return "not_found";
}

std::string WarningCodes(const std::vector<Warning>& warnings)
{
    std::vector<std::string> codes;
    for (const Warning& warning : warnings) codes.push_back(warning.code);
    return JsonStringList(codes);
}

std::string PlacesJson(const SectionCheck& section, const check_report::PlaceExtra& extra)
{
    std::string json = "[";
    for (std::size_t i = 0; i < section.plan.places.size(); ++i) {
        const PlacePlan& place = section.plan.places[i];
        if (json.size() > 1) json += ", ";
        json += "{\"place\": \"" + std::string(PlaceCode(place.place)) + "\"";
        json += ", \"link\": " + (place.linkPath.empty() ? "null" : JsonText(place.linkPath));
        json += std::string(", \"outcome\": \"") + (place.MakesLink() ? "link" : "no_link") + "\"";
        if (!place.MakesLink()) json += ", \"reason\": \"" + std::string(ReasonCode(place)) + "\"";
        if (extra) json += extra(i);
        json += "}";
    }
    return json + "]";
}

// Each unknown key with the known key it probably meant, or null.
std::string UnknownKeysJson(const SectionCheck& section)
{
    std::string json = "{";
    std::vector<std::string> told;
    for (const Warning& warning : section.warnings) {
        if (warning.code != "unknown_key") continue;
        // A key written twice is one member of the object.
        if (std::find(told.begin(), told.end(), warning.key) != told.end()) continue;
        told.push_back(warning.key);
        if (json.size() > 1) json += ", ";
        json += JsonText(warning.key) + ": " + (warning.detail.empty() ? "null" : JsonText(warning.detail));
    }
    return json + "}";
}

// The characters the code page cannot hold, each with its key and line.
std::string CharactersJson(const std::vector<Warning>& warnings)
{
    std::string json;
    for (const Warning& warning : warnings) {
        if (warning.code != "outside_code_page") continue;
        json += json.empty() ? "[" : ", ";
        json += "{\"key\": " + JsonText(warning.key) + ", \"line\": " + std::to_string(warning.line) +
                ", \"code_point\": " + JsonText(warning.detail) +
                ", \"character\": " + JsonString(warning.character) + "}";
    }
    return json.empty() ? json : json + "]";
}

std::string SectionJson(const SectionCheck& section, const check_report::PlaceExtra& extra)
{
    const CandidateTry* found = section.plan.Found();
    // The section's link and reason are its first place's.
    const PlacePlan& first = section.plan.places.front();
    std::vector<std::string> tried;
    for (const CandidateTry& candidate : section.plan.candidates) {
        for (const std::string& path : candidate.finding.tried) tried.push_back(AnsiToUtf8(path));
    }
    std::string line = "{\"section\": " + JsonText(section.section);
    line += ", \"name\": " + JsonText(section.entry.Name);
    line += ", \"outcome\": \"" + std::string(OutcomeCode(section.outcome)) + "\"";
    if (found == nullptr) {
        line += ", \"link\": null, \"candidate\": null, \"target\": null, \"workdir\": null";
        line += ", \"icon\": \"\"";
    } else {
        line += ", \"link\": " + (first.linkPath.empty() ? "null" : JsonText(first.linkPath));
        line += ", \"candidate\": " + std::to_string(found->number);
        line += ", \"target\": " + JsonText(section.plan.shortcut.targetPath);
        line += ", \"workdir\": " + JsonText(section.plan.shortcut.workingDirectory);
        line += ", \"icon\": " + JsonText(section.plan.shortcut.iconLocation);
    }
    line += ", \"arguments\": " + JsonText(section.entry.Arguments);
    line += ", \"tried\": " + JsonStringList(tried);
    line += ", \"places\": " + PlacesJson(section, extra);
    line += ", \"warnings\": " + WarningCodes(section.warnings);
    line += ", \"unknown_keys\": " + UnknownKeysJson(section);
    const std::string characters = CharactersJson(section.warnings);
    if (!characters.empty()) line += ", \"outside_code_page\": " + characters;
    if (found != nullptr && !first.MakesLink()) {
        line += ", \"reason\": \"" + std::string(ReasonCode(first)) + "\"";
    }
    return line + "}";
}

void PrintSectionJson(const SectionCheck& section) { PrintUtf8(SectionJson(section, {}) + "\n"); }

const char* WriterCode(ShortcutWriterKind writer)
{
    return writer == ShortcutWriterKind::ShellObject ? "shell_object" : "shell_link";
}

// Which object will write the links: the fallback still makes them, so it is
// told but leaves the exit code alone.
void PrintWriterText(ShortcutWriterKind writer)
{
    if (writer == ShortcutWriterKind::ShellObject) {
        PrintLine("写快捷方式用：脚本宿主的 WshShell 对象（wshom.ocx）");
        return;
    }
    PrintLine("写快捷方式用：系统自己的快捷方式对象（IShellLinkW）");
    PrintLine("警告：这台电脑上建不了脚本宿主的 WshShell 对象（wshom.ocx 没有注册，或者读不了），"
              "Restore.exe 会改用系统自己的快捷方式对象，建出同样的快捷方式");
}

std::string SummaryJsonFields(const ConfigCheck& config, const Totals& totals)
{
    std::string line = "\"sections\": " + std::to_string(totals.sections);
    line += ", \"links\": " + std::to_string(totals.links);
    line += ", \"not_found\": " + std::to_string(totals.notFound);
    line += ", \"no_link\": " + std::to_string(totals.noLink);
    line += ", \"warnings\": " + std::to_string(totals.warnings);
    line += ", \"config\": " + JsonText(config.configPath);
    line += ", \"encoding\": \"" + std::string(EncodingCode(config.encoding)) + "\"";
    line += ", \"file_warnings\": " + WarningCodes(config.fileWarnings);
    const std::string characters = CharactersJson(config.fileWarnings);
    if (!characters.empty()) line += ", \"outside_code_page\": " + characters;
    line += ", \"writer\": \"" + std::string(WriterCode(WriterThisMachineUses())) + "\"";
    return line;
}

void PrintSummaryJson(const ConfigCheck& config, const Totals& totals)
{
    PrintUtf8("{\"summary\": {" + SummaryJsonFields(config, totals) + "}}\n");
}

void PrintHeading(const ConfigCheck& config)
{
    const bool windowsReads = ProgramReads(config.encoding);
    PrintLine("配置文件：" + config.configPath);
    PrintLine(std::string("编码：") + EncodingText(config.encoding) +
              (windowsReads ? "，Restore.exe 能读" : "，Restore.exe 读不了"));
    if (!windowsReads) {
        PrintLine("在 Windows 上，Restore.exe 读不了这个文件，一个快捷方式也不会建。"
                  "下面各节只是这台电脑读到的内容。");
    }
    for (const Warning& warning : config.fileWarnings) PrintLine("警告：" + WarningText(warning));
    PrintLine();
}

void PrintText(const ConfigCheck& config, const Totals& totals)
{
    PrintHeading(config);
    const bool windowsReads = ProgramReads(config.encoding);
    for (const SectionCheck& section : config.sections) PrintSectionText(section, windowsReads);
    if (!windowsReads) {
        PrintLine("合计：在 Windows 上不建任何快捷方式（Restore.exe 读不了这种编码）。这台电脑读到 " +
                  std::to_string(totals.sections) + " 节，" + std::to_string(totals.warnings) +
                  " 条警告。");
        PrintWriterText(WriterThisMachineUses());
        return;
    }
    PrintLine("合计：" + std::to_string(totals.sections) + " 节，将建 " +
              std::to_string(totals.links) + " 个快捷方式，" + std::to_string(totals.notFound) +
              " 节找不到目标，" + std::to_string(totals.noLink) + " 节找到目标但不建快捷方式，" +
              std::to_string(totals.warnings) + " 条警告。");
    PrintWriterText(WriterThisMachineUses());
}

// Restore.exe writes its log beside itself, which is where config.ini is;
// its manifest keeps Windows from turning a refused write into a hidden copy
// of the folder, so a refused log is simply not written.
void WarnWhenLogCannotBeWritten(ConfigCheck& config)
{
    const std::string folder = FolderToEnter(SplitProgramPath(config.configPath).runDirectory);
    if (!CanMakeFilesIn(folder)) config.fileWarnings.push_back({"folder_not_writable", "", folder});
}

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

const char* AccessErrorCode(ConfigAccess access)
{
    switch (access) {
    case ConfigAccess::Missing: return "config_missing";
    case ConfigAccess::PathTooLong: return "config_path_too_long";
    case ConfigAccess::Readable:
    case ConfigAccess::Unreadable: break;
    }
    return "config_unreadable";
}

std::string AccessErrorText(const std::string& configPath, ConfigAccess access,
                            const std::vector<std::string>& similar)
{
    switch (access) {
    case ConfigAccess::Missing:
        return "找不到 " + configPath + "：Restore.exe 不会建任何快捷方式" +
               (similar.empty() ? "。" : SimilarNamesText(similar) + "。");
    case ConfigAccess::PathTooLong:
        return "路径太长：" + configPath + " 有 " + std::to_string(WideLength(configPath)) +
               " 个字符，超过 259，Windows 的 ANSI 文件函数打不开它，Restore.exe 也读不了。"
               "请把文件夹放到路径短一些的地方。";
    case ConfigAccess::Readable:
    case ConfigAccess::Unreadable: break;
    }
    return "读不了 " + configPath + "（被别的程序占用，或者它是文件夹？）";
}

int ReportUnreadable(const std::string& configPath, ConfigAccess access, bool json)
{
    const std::vector<std::string> similar =
        access == ConfigAccess::Missing ? SimilarConfigNames(configPath) : std::vector<std::string>();
    if (json) {
        std::string line = "{\"error\": \"" + std::string(AccessErrorCode(access)) +
                           "\", \"config\": " + JsonText(configPath);
        if (access == ConfigAccess::Missing) line += ", \"similar\": " + JsonStringList(similar);
        PrintUtf8(line + "}\n");
    }
    PrintError(AccessErrorText(configPath, access, similar));
    return kExitFailed;
}

}  // namespace

int RunCheck(const std::string& configPath, bool json)
{
    const ConfigAccess access = ConfigAccessOf(configPath);
    if (access != ConfigAccess::Readable) return ReportUnreadable(configPath, access, json);

    ConfigCheck config = CheckConfig(configPath);
    WarnWhenLogCannotBeWritten(config);
    const Totals totals = Count(config);
    if (json) {
        for (const SectionCheck& section : config.sections) PrintSectionJson(section);
        PrintSummaryJson(config, totals);
    } else {
        PrintText(config, totals);
    }
    return ExitCodeFor(totals);
}

namespace check_report {

std::string SectionJson(const SectionCheck& section, const PlaceExtra& extra)
{
    return ::SectionJson(section, extra);
}

std::string SummaryJsonFields(const ConfigCheck& config)
{
    return ::SummaryJsonFields(config, Count(config));
}

const char* PlaceName(Place place) { return ::PlaceName(place); }

std::string NoLinkText(const PlacePlan& place, const SectionCheck& section) { return RefusalText(place, section); }

std::string WarningText(const Warning& warning) { return ::WarningText(warning); }

void PrintTried(const SectionCheck& section) { ::PrintTried(section); }

std::string LinkPathsText(const SectionCheck& section) { return ::LinkPathsText(section); }

void PrintFileHeading(const ConfigCheck& config) { PrintHeading(config); }

int ReportUnreadable(const std::string& configPath, ConfigAccess access, bool json)
{
    return ::ReportUnreadable(configPath, access, json);
}

void WarnWhenLogCannotBeWritten(ConfigCheck& config) { ::WarnWhenLogCannotBeWritten(config); }

}  // namespace check_report
