#include "config_tool/capture.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/config_encoding.h"
#include "app/config_keys.h"
#include "app/config_reading.h"
#include "app/drive_paths.h"
#include "app/probe.h"
#include "app/startup.h"
#include "base/com_text.h"
#include "base/program_path.h"
#include "base/routine_ids.h"
#include "base/text.h"
#include "base/win_handles.h"
#include "config_tool/arguments.h"
#include "config_tool/capture_text.h"
#include "config_tool/console.h"
#include "config_tool/desktop_links.h"
#include "config_tool/folder_access.h"
#include "shell/path_parts.h"
#include "shell/shortcut_writer.h"

namespace {

// What became of one desktop shortcut.
struct Outcome {
    std::string linkName;              // its file name, for people
    CapturedSection section;           // when added
    std::string skipReason;            // when skipped
    std::string alreadyIn;             // the section that makes it already
    std::vector<std::string> warnings;
};

// The text in the ANSI code page, the one the profile routines hand the
// program; false when a character has no place there.
bool ToAnsi(const std::wstring& wide, std::string& ansi)
{
    ansi.clear();
    if (wide.empty()) return true;
    const int size = static_cast<int>(wide.size());
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return false;
    ansi.assign(bytes, '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, ansi.data(), bytes, nullptr, nullptr);
    const int units = ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), bytes, nullptr, 0);
    std::wstring back(units, L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), bytes, back.data(), units);
    return back == wide;
}

std::string ToUtf8(const std::wstring& wide) { return WideToText(wide.c_str(), CP_UTF8); }

std::string WithoutTrailingBackslash(std::string path)
{
    if (text::EndsWithCharacter(path, '\\')) path.pop_back();
    return path;
}

// What config.ini makes already: each link path with its section.
struct KnownLink {
    std::string linkPath;
    std::string section;
};

struct ConfigState {
    std::string bytes;
    bool exists = false;
    ConfigEncoding encoding = ConfigEncoding::Ansi;
    std::vector<std::string> sections;
    std::vector<KnownLink> links;
};

const KnownLink* FindKnown(const std::vector<KnownLink>& links, const std::string& linkPath)
{
    for (const KnownLink& link : links) {
        if (text::EqualIgnoringAsciiCase(link.linkPath, linkPath)) return &link;
    }
    return nullptr;
}

// The file as it stands, read with no write allowed to others meanwhile:
// one that another program holds open for writing is not touched.
enum class ReadResult { Read, Missing, Refused };

ReadResult ReadConfig(const std::string& configPath, ConfigState& state)
{
    UniqueHandle file(::CreateFileA(configPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return ReadResult::Missing;
        return ReadResult::Refused;
    }
    char chunk[1 << 16];
    DWORD read = 0;
    while (::ReadFile(file.Get(), chunk, sizeof chunk, &read, nullptr) && read > 0) {
        state.bytes.append(chunk, read);
    }
    state.exists = true;
    return ReadResult::Read;
}

void LearnSections(const std::string& configPath, ConfigState& state)
{
    const ConfigFile config(configPath);
    const TextArray names = ReadSectionNames(config.ReadPath());
    for (int i = 1; i <= names.Count(); ++i) {
        const std::string& section = names.At(i, kRoutineCaptureDesktop);
        state.sections.push_back(section);
        const std::string name = ReadValue(config.ReadPath(), section, config_key::kName);
        state.links.push_back({LinkPathFor(ShortcutLinkName(name)), section});
    }
}

// Why a link cannot become a section, or empty when it can; fills the
// section's values from the link.
std::string ReasonToSkip(const DesktopLink& link, const std::string& fileName, CapturedSection& s)
{
    if (!link.loaded) return "读不了这个快捷方式";
    if (link.advertised) return "这是安装程序的“播发”快捷方式，没有普通的目标路径";
    if (link.target.empty()) return "它指向的不是文件或文件夹（控制面板、网址之类的外壳项目）";
    if (!ToAnsi(link.target, s.path) || !ToAnsi(link.arguments, s.arguments) ||
        !ToAnsi(link.iconPath, s.icon)) {
        return "目标、参数或图标里有 GBK 里没有的字符";
    }
    if (!IsDrivePath(s.path)) return "目标 " + s.path + " 不是以盘符开头的路径，Restore.exe 找不到它";
    if (!FitsOnOneLine(s.arguments)) return "参数里有换行，config.ini 的一行写不下";
    s.name = NameForLinkFile(fileName);
    std::string desktop;
    ToAnsi(UserDesktopFolder(), desktop);
    if (!text::EqualIgnoringAsciiCase(LinkPathFor(ShortcutLinkName(s.name)), desktop + fileName)) {
        return "没有一个“名称”能让 Restore.exe 建出同名的快捷方式";
    }
    return {};
}

// What Restore.exe cannot give back as the link has it.
std::vector<std::string> LostOnRestore(const DesktopLink& link, const CapturedSection& s)
{
    std::vector<std::string> warnings;
    if (!s.icon.empty() && link.iconIndex != 0) {
        warnings.push_back("图标 " + s.icon + " 用的是第 " + std::to_string(link.iconIndex) +
                           " 个图标，Restore.exe 只能用文件里的第一个图标");
    }
    std::string workdir;
    ToAnsi(link.workingDirectory, workdir);
    const std::string restored = ParentDirectoryOf(s.path);
    if (!workdir.empty() && !text::EqualIgnoringAsciiCase(WithoutTrailingBackslash(workdir),
                                                    WithoutTrailingBackslash(restored))) {
        warnings.push_back("起始位置 " + workdir + " 会变成目标所在的文件夹 " + restored);
    }
    return warnings;
}

std::string WithoutLnk(std::string fileName)
{
    if (text::EndsWithIgnoringAsciiCase(fileName, ".lnk")) fileName.resize(fileName.size() - 4);
    return fileName;
}

Outcome Capture(const DesktopLink& link, ConfigState& state)
{
    Outcome outcome;
    std::string fileName;
    if (!ToAnsi(link.fileName, fileName)) {
        outcome.linkName = ToUtf8(link.fileName);
        outcome.skipReason = "名称里有 GBK 里没有的字符";
        return outcome;
    }
    outcome.linkName = fileName;
    CapturedSection& s = outcome.section;
    outcome.skipReason = ReasonToSkip(link, fileName, s);
    if (!outcome.skipReason.empty()) {
        s = {};
        return outcome;
    }
    const std::string linkPath = LinkPathFor(ShortcutLinkName(s.name));
    if (const KnownLink* known = FindKnown(state.links, linkPath)) {
        outcome.alreadyIn = known->section;
        s = {};
        return outcome;
    }
    outcome.warnings = LostOnRestore(link, s);
    s.section = UniqueSectionName(WithoutLnk(fileName), state.sections);
    state.sections.push_back(s.section);
    state.links.push_back({linkPath, s.section});
    return outcome;
}

// The appended text in the file's own encoding; a file that does not end
// in a line break gets one first.
std::string Encoded(const std::string& ansiText, const ConfigState& state)
{
    const std::string& old = state.bytes;
    switch (state.encoding) {
    case ConfigEncoding::Utf16Le: {
        std::string out;
        const bool endsInBreak = old.size() <= 2 || (old[old.size() - 2] == '\n' && old.back() == '\0');
        const std::wstring wide = TextToWide((endsInBreak ? "" : "\r\n") + ansiText);
        for (const wchar_t unit : wide) {
            out += static_cast<char>(unit & 0xFF);
            out += static_cast<char>((unit >> 8) & 0xFF);
        }
        return out;
    }
    case ConfigEncoding::Utf8:
    case ConfigEncoding::Utf8Bom: {
        const bool endsInBreak = old.empty() || old.back() == '\n';
        return ToUtf8(TextToWide((endsInBreak ? "" : "\r\n") + ansiText));
    }
    case ConfigEncoding::Ansi:
    case ConfigEncoding::Utf16Be:
        break;
    }
    const bool endsInBreak = old.empty() || old.back() == '\n';
    return (endsInBreak ? "" : "\r\n") + ansiText;
}

std::string EncodingName(const ConfigState& state)
{
    if (!state.exists) return "新文件，GBK";
    switch (state.encoding) {
    case ConfigEncoding::Ansi: return "GBK";
    case ConfigEncoding::Utf16Le: return "UTF-16LE";
    case ConfigEncoding::Utf16Be: return "UTF-16BE";
    case ConfigEncoding::Utf8Bom: return "UTF-8，带标记";
    case ConfigEncoding::Utf8: return "UTF-8";
    }
    return "GBK";
}

bool WriteWhole(const std::string& path, const std::string& bytes)
{
    UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (!::WriteFile(file.Get(), bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return ::FlushFileBuffers(file.Get()) != 0;
}

// Every new value must come back through the program's own reading.
bool ReadsBack(const std::string& path, const std::vector<Outcome>& outcomes)
{
    const ConfigFile config(path);
    for (const Outcome& outcome : outcomes) {
        const CapturedSection& s = outcome.section;
        if (s.section.empty()) continue;
        const ShortcutEntry entry = ReadShortcutEntry(config.ReadPath(), s.section);
        if (entry.Name != s.name || entry.Path != s.path || entry.PathIcon != s.icon ||
            entry.Arguments != s.arguments) {
            return false;
        }
    }
    return true;
}

// Old bytes and new sections into a file beside config.ini, read back, then
// put in config.ini's place in one step: a failure anywhere leaves the old
// file as it was.
bool AppendSections(const std::string& configPath, const ConfigState& state,
                    const std::vector<Outcome>& outcomes, std::string& why)
{
    std::string text;
    for (const Outcome& outcome : outcomes) {
        if (outcome.section.section.empty()) continue;
        if (!text.empty() || !state.bytes.empty()) text += "\r\n";
        text += SectionText(outcome.section);
    }
    const std::string temp = configPath + ".capture-" + std::to_string(::GetCurrentProcessId());
    if (!WriteWhole(temp, state.bytes + Encoded(text, state))) {
        ::DeleteFileA(temp.c_str());
        why = "在 config.ini 旁边写不了临时文件";
        return false;
    }
    if (!ReadsBack(temp, outcomes)) {
        ::DeleteFileA(temp.c_str());
        why = "写进去的值用 Restore.exe 的读法读回来不一样（这种编码它现在还读不了？）";
        return false;
    }
    if (!::MoveFileExA(temp.c_str(), configPath.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileA(temp.c_str());
        why = "替换不了 config.ini";
        return false;
    }
    return true;
}

int Refuse(const std::string& configPath, const std::string& why)
{
    PrintError("没有改动 " + configPath + "：" + why + "。");
    return kExitFailed;
}

struct Tally {
    int added = 0;
    int already = 0;
    int skipped = 0;
    int warnings = 0;
};

Tally Count(const std::vector<Outcome>& outcomes)
{
    Tally tally;
    for (const Outcome& outcome : outcomes) {
        if (!outcome.section.section.empty()) ++tally.added;
        if (!outcome.alreadyIn.empty()) ++tally.already;
        if (!outcome.skipReason.empty()) ++tally.skipped;
        tally.warnings += static_cast<int>(outcome.warnings.size());
    }
    return tally;
}

void PrintReport(const std::string& configPath, const ConfigState& state,
                 const std::vector<Outcome>& outcomes, const Tally& tally)
{
    PrintLine("config.ini：" + configPath + "（" + EncodingName(state) + "）");
    for (const Outcome& outcome : outcomes) {
        if (!outcome.skipReason.empty()) {
            PrintLine("跳过 " + outcome.linkName + "：" + outcome.skipReason);
        } else if (!outcome.alreadyIn.empty()) {
            PrintLine("已经有了 " + outcome.linkName + "：节 [" + outcome.alreadyIn + "] 会建它");
        } else {
            PrintLine("添加 [" + outcome.section.section + "]：" + outcome.linkName + " → " +
                      outcome.section.path);
        }
        for (const std::string& warning : outcome.warnings) PrintLine("  警告：" + warning);
    }
    PrintLine("合计：添加 " + std::to_string(tally.added) + " 节，已有 " +
              std::to_string(tally.already) + " 个，跳过 " + std::to_string(tally.skipped) +
              " 个，" + std::to_string(tally.warnings) + " 条警告。");
}

// The file as it stands, or why it must not be touched (empty when it may).
std::string PrepareConfig(const std::string& configPath, ConfigState& state)
{
    if (ReadConfig(configPath, state) == ReadResult::Refused) {
        return "读不了它（被别的程序占用，或者它是文件夹？）";
    }
    // The new file is made beside it before it takes its place.
    const std::string folder = FolderToEnter(SplitProgramPath(configPath).runDirectory);
    if (!CanMakeFilesIn(folder)) {
        return "它所在的文件夹 " + folder + " 写不进去（只读的盘，或者这个用户没有写入权限）";
    }
    if (!state.exists) return {};
    const DWORD attributes = ::GetFileAttributesA(configPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return "它是只读的";
    }
    state.encoding = DetectConfigEncoding(state.bytes);
    if (state.encoding == ConfigEncoding::Utf16Be) return "它是 UTF-16BE 编码，Restore.exe 读不了";
    LearnSections(configPath, state);
    return {};
}

}  // namespace

int RunCapture(const std::string& configPath, bool publicDesktop)
{
    ConfigState state;
    const std::string refused = PrepareConfig(configPath, state);
    if (!refused.empty()) return Refuse(configPath, refused);

    std::vector<Outcome> outcomes;
    for (const DesktopLink& link : ReadDesktopLinks(publicDesktop)) {
        outcomes.push_back(Capture(link, state));
    }
    const Tally tally = Count(outcomes);
    if (tally.added > 0) {
        std::string why;
        if (!AppendSections(configPath, state, outcomes, why)) return Refuse(configPath, why);
    }
    PrintReport(configPath, state, outcomes, tally);
    return tally.skipped > 0 || tally.warnings > 0 ? kExitAttention : kExitClean;
}
