#include "config_tool/capture.h"

#include <windows.h>

#include <string>
#include <vector>

#include "base/com_text.h"
#include "base/fault_undo.h"
#include "base/program_path.h"
#include "base/routine_ids.h"
#include "base/text.h"
#include "base/win_handles.h"
#include "config_tool/arguments.h"
#include "config_tool/capture_text.h"
#include "config_tool/console.h"
#include "config_tool/desktop_links.h"
#include "config_tool/folder_access.h"
#include "rules/config_encoding.h"
#include "rules/config_keys.h"
#include "rules/config_reading.h"
#include "rules/drive_paths.h"
#include "rules/place_folder.h"
#include "rules/places.h"
#include "rules/section_plan.h"
#include "shell/path_parts.h"
#include "shell/shortcut_writer.h"

namespace {

// What became of one shortcut, or of one shortcut found in several places.
struct Outcome {
    std::string linkName;              // its file name, for people
    std::vector<Place> places;         // where it was found; once settled, where it will be made
    CapturedSection section;           // when added
    std::string skipReason;            // when skipped
    std::string alreadyIn;             // the section that makes it already
    bool installed = false;            // an installed program's Start-menu or logon entry
    int iconIndex = 0;
    std::string workingDirectory;
    std::vector<std::string> warnings;

    bool Captured() const { return skipReason.empty() && !installed; }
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
    for (;;) {
        DWORD read = 0;
        // A read that fails part-way must not pass for a shorter file: its
        // bytes are what the new config.ini starts with.
        if (!::ReadFile(file.Get(), chunk, sizeof chunk, &read, nullptr)) return ReadResult::Refused;
        if (read == 0) break;
        state.bytes.append(chunk, read);
    }
    state.exists = true;
    return ReadResult::Read;
}

// A section's plan only for its link paths: no drive is looked at.
CandidateFinding NothingProbed(const std::string&, const std::string&) { return {}; }

// The link of every place a section names, wherever its target is.
std::vector<std::string> LinkPathsOf(const ShortcutEntry& entry)
{
    std::vector<std::string> paths;
    for (const PlacePlan& place : PlanSection(entry, NothingProbed, PlanUse::Report).places) {
        if (!place.linkPath.empty()) paths.push_back(place.linkPath);
    }
    return paths;
}

bool IsUtf8(ConfigEncoding encoding)
{
    return encoding == ConfigEncoding::Utf8 || encoding == ConfigEncoding::Utf8Bom;
}

// False when config.ini cannot be read the way Restore.exe reads it: a UTF-8
// file whose UTF-16 copy could not be made would be read as ANSI, and what
// it already makes would go unseen.
bool LearnSections(const ConfigFile& config, ConfigState& state)
{
    if (IsUtf8(state.encoding) && !config.ReadsCopy()) return false;
    const TextArray names = ReadSectionNames(config.ReadPath());
    for (int i = 1; i <= names.Count(); ++i) {
        const std::string& section = names.At(i, kRoutineCaptureDesktop);
        state.sections.push_back(section);
        for (const std::string& linkPath : LinkPathsOf(ReadShortcutEntry(config.ReadPath(), section))) {
            state.links.push_back({linkPath, section});
        }
    }
    return true;
}

// The entry a captured shortcut becomes, as Restore.exe would read it back.
ShortcutEntry EntryOf(const CapturedSection& s)
{
    ShortcutEntry entry;
    entry.Name = s.name;
    entry.Path = s.path;
    entry.PathIcon = s.icon;
    entry.Arguments = s.arguments;
    entry.Places = s.places;
    entry.StartMenuFolder = s.startMenuFolder;
    return entry;
}

// The 位置 value of a set of places, in the order they are written.
std::string PlacesValue(const std::vector<Place>& places)
{
    std::string value;
    for (Place place : kPlaceOrder) {
        for (Place named : places) {
            if (named != place) continue;
            if (!value.empty()) value += ",";
            value += PlaceWord(place);
        }
    }
    return value;
}

// Why a link cannot become a section, or empty when it can; fills the
// section's values from the link.
std::string ReasonToSkip(const DesktopLink& link, const std::string& fileName, CapturedSection& s)
{
    if (!link.loaded) return "读不了这个快捷方式";
    if (link.advertised) return "这是安装程序的“播发”快捷方式，没有普通的目标路径";
    if (link.target.empty()) return "它指向的不是文件或文件夹（控制面板、网址之类的外壳项目）";
    if (!ToAnsi(link.target, s.path) || !ToAnsi(link.arguments, s.arguments) ||
        !ToAnsi(link.iconPath, s.icon) || !ToAnsi(link.folderBelow, s.startMenuFolder)) {
        return "目标、参数、图标或所在的文件夹里有 GBK 里没有的字符";
    }
    if (!IsDrivePath(s.path)) return "目标 " + s.path + " 不是以盘符开头的路径，Restore.exe 找不到它";
    if (!FitsOnOneLine(s.arguments)) return "参数里有换行，config.ini 的一行写不下";
    if (link.place == Place::StartMenu && StartMenuFolderOf(s.startMenuFolder) != s.startMenuFolder) {
        return "它在开始菜单的文件夹“" + s.startMenuFolder + "”里，“开始菜单文件夹”写不了这个文件夹";
    }
    s.name = NameForLinkFile(fileName);
    s.places = PlaceWord(link.place);
    // An all-users desktop link comes back on the user's own desktop.
    std::string linkPath;
    ToAnsi(link.place == Place::Desktop ? UserDesktopFolder() + link.fileName : link.path, linkPath);
    const std::vector<std::string> planned = LinkPathsOf(EntryOf(s));
    if (planned.size() != 1 || !text::EqualIgnoringAsciiCase(planned[0], linkPath)) {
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

// One shortcut as found, before it is matched with its twins in other places.
Outcome Examine(const DesktopLink& link)
{
    Outcome outcome;
    std::string fileName;
    if (!ToAnsi(link.fileName, fileName)) {
        outcome.linkName = ToUtf8(link.fileName);
        outcome.skipReason = "名称里有 GBK 里没有的字符";
        return outcome;
    }
    outcome.linkName = fileName;
    outcome.places = {link.place};
    // Installed programs come back with their installers, Start-menu and
    // logon entries included; only the desktop is taken whole.
    if (link.place != Place::Desktop && IsInstalledProgramPath(link.target)) {
        outcome.installed = true;
        return outcome;
    }
    outcome.skipReason = ReasonToSkip(link, fileName, outcome.section);
    if (!outcome.skipReason.empty()) {
        outcome.section = {};
        return outcome;
    }
    outcome.iconIndex = link.iconIndex;
    ToAnsi(link.workingDirectory, outcome.workingDirectory);
    outcome.warnings = LostOnRestore(link, outcome.section);
    return outcome;
}

bool Takes(const Outcome& group, const Outcome& twin)
{
    const CapturedSection& a = group.section;
    const CapturedSection& b = twin.section;
    for (Place place : group.places) {
        if (place == twin.places[0]) return false;
    }
    const bool startMenuClash = twin.places[0] == Place::StartMenu &&
                                !text::EqualIgnoringAsciiCase(a.startMenuFolder, b.startMenuFolder) &&
                                !a.startMenuFolder.empty();
    return !startMenuClash && text::EqualIgnoringAsciiCase(a.name, b.name) && a.path == b.path &&
           a.arguments == b.arguments && a.icon == b.icon && group.iconIndex == twin.iconIndex &&
           text::EqualIgnoringAsciiCase(WithoutTrailingBackslash(group.workingDirectory),
                                        WithoutTrailingBackslash(twin.workingDirectory));
}

// Shortcuts of one name and the same target, arguments, working folder and
// icon in several places become one section naming each place.
std::vector<Outcome> JoinTwins(std::vector<Outcome> found)
{
    std::vector<Outcome> joined;
    for (Outcome& outcome : found) {
        Outcome* group = nullptr;
        if (outcome.Captured()) {
            for (Outcome& earlier : joined) {
                if (earlier.Captured() && Takes(earlier, outcome)) group = &earlier;
                if (group != nullptr) break;
            }
        }
        if (group == nullptr) {
            joined.push_back(std::move(outcome));
            continue;
        }
        group->places.push_back(outcome.places[0]);
        if (outcome.places[0] == Place::StartMenu) {
            group->section.startMenuFolder = outcome.section.startMenuFolder;
        }
    }
    return joined;
}

// The places config.ini makes already are left to the section that makes
// them; the rest become a new section.
void Settle(Outcome& outcome, ConfigState& state, bool namePlaces)
{
    CapturedSection& s = outcome.section;
    std::vector<Place> wanted;
    for (Place place : kPlaceOrder) {
        for (Place named : outcome.places) {
            if (named != place) continue;
            CapturedSection alone = s;
            alone.places = PlaceWord(place);
            const std::vector<std::string> linkPaths = LinkPathsOf(EntryOf(alone));
            const KnownLink* known =
                linkPaths.empty() ? nullptr : FindKnown(state.links, linkPaths.front());
            if (known != nullptr) {
                outcome.alreadyIn = known->section;
            } else {
                wanted.push_back(place);
            }
        }
    }
    if (wanted.empty()) {
        s = {};
        outcome.warnings.clear();
        return;
    }
    outcome.places = wanted;
    s.places = namePlaces ? PlacesValue(wanted) : std::string();
    bool startMenu = false;
    for (Place place : wanted) startMenu = startMenu || place == Place::StartMenu;
    if (!startMenu) s.startMenuFolder.clear();
    s.section = UniqueSectionName(WithoutLnk(outcome.linkName), state.sections);
    state.sections.push_back(s.section);
    for (const std::string& linkPath : LinkPathsOf(EntryOf(s))) {
        state.links.push_back({linkPath, s.section});
    }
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
    // Shared for deleting alone: a fault that ends the program while the
    // file is open must still be able to delete it.
    UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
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

// How many sections of the file make the link.
int SectionsMaking(const std::vector<KnownLink>& links, const std::string& linkPath)
{
    int count = 0;
    for (const KnownLink& link : links) {
        if (text::EqualIgnoringAsciiCase(link.linkPath, linkPath)) ++count;
    }
    return count;
}

// Every new value must come back through the program's own reading, and
// the whole file with it: every section known before and every new one,
// each new link made by its own section alone. A read of config.ini that
// failed unseen (the profile routines answer a failure as an empty file or
// value) shows here as a file that does not add up.
bool ReadsBack(const std::string& path, const ConfigState& state, const std::vector<Outcome>& outcomes)
{
    const ConfigFile config(path);
    ConfigState back;
    back.encoding = state.encoding;
    if (!LearnSections(config, back) || back.sections.size() != state.sections.size()) return false;
    for (const Outcome& outcome : outcomes) {
        const CapturedSection& s = outcome.section;
        if (s.section.empty()) continue;
        const ShortcutEntry entry = ReadShortcutEntry(config.ReadPath(), s.section);
        if (entry.Name != s.name || entry.Path != s.path || entry.PathIcon != s.icon ||
            entry.Arguments != s.arguments || entry.Places != s.places ||
            entry.StartMenuFolder != s.startMenuFolder) {
            return false;
        }
        for (const std::string& linkPath : LinkPathsOf(entry)) {
            if (SectionsMaking(back.links, linkPath) != 1) return false;
        }
    }
    return true;
}

// The file the new config.ini is written to beside the old one: it goes on
// every way out but the replace, a run-time fault's included.
class FileBeside final : public FaultUndo {
public:
    explicit FileBeside(std::string path) : path_(std::move(path)) {}
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;
    ~FileBeside() { Remove(); }

    const std::string& Path() const { return path_; }
    // It has become config.ini.
    void Replaced() { gone_ = true; }
    void Undo() noexcept override { Remove(); }

private:
    // Gone only once deleted: a fault that comes before the delete deletes it.
    void Remove() noexcept
    {
        if (gone_) return;
        ::DeleteFileA(path_.c_str());
        gone_ = true;
    }

    std::string path_;
    bool gone_ = false;
};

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
    FileBeside temp(configPath + ".capture-" + std::to_string(::GetCurrentProcessId()));
    if (!WriteWhole(temp.Path(), state.bytes + Encoded(text, state))) {
        why = "在 config.ini 旁边写不了临时文件";
        return false;
    }
    if (!ReadsBack(temp.Path(), state, outcomes)) {
        why = "写进去的值用 Restore.exe 的读法读回来不一样（这种编码它现在还读不了？）";
        return false;
    }
    if (!::MoveFileExA(temp.Path().c_str(), configPath.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        why = "替换不了 config.ini";
        return false;
    }
    temp.Replaced();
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
    int installed = 0;
    int warnings = 0;
};

Tally Count(const std::vector<Outcome>& outcomes)
{
    Tally tally;
    for (const Outcome& outcome : outcomes) {
        if (!outcome.section.section.empty()) ++tally.added;
        if (!outcome.alreadyIn.empty()) ++tally.already;
        if (!outcome.skipReason.empty()) ++tally.skipped;
        if (outcome.installed) ++tally.installed;
        tally.warnings += static_cast<int>(outcome.warnings.size());
    }
    return tally;
}

// 桌面、开始菜单\便携软件、启动: where a new section's shortcut will be made.
std::string PlacesForPeople(const Outcome& outcome)
{
    std::string text;
    for (Place place : outcome.places) {
        if (!text.empty()) text += "、";
        text += PlaceWord(place);
        if (place == Place::StartMenu && !outcome.section.startMenuFolder.empty()) {
            text += "\\" + outcome.section.startMenuFolder;
        }
    }
    return text;
}

void PrintReport(const std::string& configPath, const ConfigState& state,
                 const std::vector<Outcome>& outcomes, const Tally& tally)
{
    PrintLine("config.ini：" + configPath + "（" + EncodingName(state) + "）");
    for (const Outcome& outcome : outcomes) {
        if (outcome.installed) continue;
        const bool added = !outcome.section.section.empty();
        if (!outcome.skipReason.empty()) {
            PrintLine("跳过 " + outcome.linkName + "：" + outcome.skipReason);
        } else if (!outcome.alreadyIn.empty() && !added) {
            PrintLine("已经有了 " + outcome.linkName + "：节 [" + outcome.alreadyIn + "] 会建它");
        } else {
            std::string line = "添加 [" + outcome.section.section + "]：" + outcome.linkName +
                               " → " + outcome.section.path;
            if (!outcome.section.places.empty()) line += "（" + PlacesForPeople(outcome) + "）";
            PrintLine(line);
            if (!outcome.alreadyIn.empty()) {
                PrintLine("  其他位置的 " + outcome.linkName + " 已经由节 [" + outcome.alreadyIn +
                          "] 建立");
            }
        }
        for (const std::string& warning : outcome.warnings) PrintLine("  警告：" + warning);
    }
    if (tally.installed > 0) {
        PrintLine("跳过 " + std::to_string(tally.installed) +
                  " 个已安装程序的开始菜单或启动快捷方式（目标在 Windows 或 Program Files "
                  "文件夹里，重装这些程序时安装程序会放回它们）");
    }
    PrintLine("合计：添加 " + std::to_string(tally.added) + " 节，已有 " +
              std::to_string(tally.already) + " 个，跳过 " +
              std::to_string(tally.skipped + tally.installed) + " 个，" +
              std::to_string(tally.warnings) + " 条警告。");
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
    if (!LearnSections(ConfigFile(configPath), state)) return "读不了它（临时文件夹不能用？）";
    return {};
}

}  // namespace

int RunCapture(const std::string& configPath, bool publicDesktop, bool startMenu)
{
    ConfigState state;
    const std::string refused = PrepareConfig(configPath, state);
    if (!refused.empty()) return Refuse(configPath, refused);

    std::vector<DesktopLink> links = ReadDesktopLinks(publicDesktop);
    if (startMenu) {
        for (DesktopLink& link : ReadStartMenuLinks()) links.push_back(std::move(link));
    }
    std::vector<Outcome> found;
    for (const DesktopLink& link : links) found.push_back(Examine(link));
    std::vector<Outcome> outcomes = JoinTwins(std::move(found));
    for (Outcome& outcome : outcomes) {
        if (outcome.Captured()) Settle(outcome, state, startMenu);
    }
    const Tally tally = Count(outcomes);
    if (tally.added > 0) {
        std::string why;
        if (!AppendSections(configPath, state, outcomes, why)) return Refuse(configPath, why);
    }
    PrintReport(configPath, state, outcomes, tally);
    return tally.skipped > 0 || tally.warnings > 0 ? kExitAttention : kExitClean;
}
