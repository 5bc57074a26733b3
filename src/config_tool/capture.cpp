#include "config_tool/capture.h"

#include <windows.h>

#include <string>
#include <vector>

#include "base/fault_undo.h"
#include "base/program_path.h"
#include "base/routine_ids.h"
#include "base/text.h"
#include "base/text_convert.h"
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
    std::vector<std::string> changes;  // when that section is brought up to date: old → new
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
    std::size_t index = 0;   // into ConfigState::sections
};

struct ConfigState {
    std::string bytes;
    bool exists = false;
    ConfigEncoding encoding = ConfigEncoding::Ansi;
    std::vector<std::string> sections;
    std::vector<ShortcutEntry> read;      // each section's values as the file has them
    std::vector<ShortcutEntry> entries;   // the same, a rewritten section's new values
    std::vector<bool> compared;           // a link of this capture was held against it
    std::vector<bool> rewritten;          // brought up to date by this capture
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
        state.read.push_back(ReadShortcutEntry(config.ReadPath(), section));
        state.entries.push_back(state.read.back());
        state.compared.push_back(false);
        state.rewritten.push_back(false);
        for (const std::string& linkPath : LinkPathsOf(state.entries.back())) {
            state.links.push_back({linkPath, section, state.sections.size() - 1});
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
    if (!s.icon.empty() && link.iconIndex != 0) warnings.push_back(IconIndexWarning(s.icon, link.iconIndex));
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

// What a section makes on this machine now, as far as a link can show it:
// the target the plan finds, or, when it finds none, the first candidate it
// names (what it would make once that is there).
struct Makes {
    bool found = false;
    std::string target;
    std::string workdir;
    std::string icon;
    std::string arguments;
};

Makes WhatItMakes(const ShortcutEntry& entry, bool probe)
{
    Makes makes;
    makes.arguments = entry.Arguments;
    const CandidateProbe look = FindCandidate;
    const SectionPlan plan = PlanSection(entry, probe ? look : NothingProbed, PlanUse::Write);
    if (plan.Found() != nullptr) {
        makes.found = true;
        makes.target = plan.shortcut.targetPath;
        makes.workdir = plan.shortcut.workingDirectory;
        makes.icon = plan.shortcut.iconLocation;
        return makes;
    }
    for (const EntryCandidate& candidate : CandidatesOf(entry)) {
        if (NamesNothingOnDrive(candidate.path)) continue;
        makes.target = candidate.path;
        makes.workdir = ParentDirectoryOf(candidate.path);
        makes.icon = candidate.icon;
        break;
    }
    return makes;
}

bool SamePath(const std::string& a, const std::string& b)
{
    return text::EqualIgnoringAsciiCase(WithoutTrailingBackslash(a), WithoutTrailingBackslash(b));
}

std::string OrNone(const std::string& value) { return value.empty() ? "（无）" : value; }

// The fields in which what the section makes differs from the link, old → new;
// none when it still matches. A link whose target is not on this machine is
// held against the section's first candidate, since neither makes anything
// here: the section that names it first is up to date.
std::vector<std::string> ContentChanges(const ShortcutEntry& section, const ShortcutEntry& link)
{
    const Makes now = WhatItMakes(link, true);
    const Makes old = WhatItMakes(section, now.found);
    std::vector<std::string> changes;
    if (!SamePath(old.target, now.target) || old.found != now.found) {
        std::string was = OrNone(old.target);
        if (!old.found && !old.target.empty()) was += "（这台电脑上找不到）";
        changes.push_back("目标：" + was + " → " + now.target);
    }
    if (old.arguments != now.arguments) {
        changes.push_back("参数：" + OrNone(old.arguments) + " → " + OrNone(now.arguments));
    }
    if (!SamePath(old.workdir, now.workdir)) {
        changes.push_back("起始位置：" + OrNone(old.workdir) + " → " + OrNone(now.workdir));
    }
    if (!SamePath(old.icon, now.icon)) {
        changes.push_back("图标：" + OrNone(old.icon) + " → " + OrNone(now.icon));
    }
    return changes;
}

// The section made to give the link: its target (with its icon) becomes the
// first candidate and its arguments the section's. The old candidates stay
// as fallbacks after it, in their order, but for one that names the new
// target again or names nothing; with three slots, the last that does not
// fit goes (config.ini.bak keeps it). Each step is told in `changes`.
ShortcutEntry WithLinkContent(ShortcutEntry entry, const CapturedSection& s,
                              std::vector<std::string>& changes)
{
    std::vector<std::pair<std::string, std::string>> candidates = {{s.path, s.icon}};
    for (const EntryCandidate& old : CandidatesOf(entry)) {
        if (NamesNothingOnDrive(old.path)) continue;
        if (text::EqualIgnoringAsciiCase(old.path, s.path)) continue;
        if (candidates.size() == 3) {
            changes.push_back("去掉 " + old.path + "：三个路径放不下（原来的文件在 config.ini.bak）");
            continue;
        }
        changes.push_back(std::string(config_key::kCandidates[candidates.size()]) + "：" + old.path +
                          "（原来的路径，留作备用）");
        candidates.emplace_back(old.path, old.icon);
    }
    candidates.resize(3);
    entry.Path = candidates[0].first;
    entry.PathIcon = candidates[0].second;
    entry.PathAlt2 = candidates[1].first;
    entry.PathAlt2Icon = candidates[1].second;
    entry.PathAlt3 = candidates[2].first;
    entry.PathAlt3Icon = candidates[2].second;
    entry.Arguments = s.arguments;
    return entry;
}

// The section made to name the places too where the link is found and no
// section makes it; the places it names already stay (a link not found in
// one of them may simply not have been made again yet).
ShortcutEntry WithPlaces(ShortcutEntry entry, const std::vector<Place>& added,
                         const std::string& startMenuFolder, std::vector<std::string>& changes)
{
    std::vector<Place> places = ParsePlaces(entry.Places).places;
    bool startMenu = false;
    for (Place place : added) {
        startMenu = startMenu || place == Place::StartMenu;
        bool named = false;
        for (Place had : places) named = named || had == place;
        if (!named) places.push_back(place);
    }
    const std::string value = PlacesValue(places);
    if (value != PlacesValue(ParsePlaces(entry.Places).places)) {
        changes.push_back(std::string(config_key::kPlaces) + "：" + OrNone(entry.Places) + " → " + value);
        entry.Places = value;
    }
    if (startMenu && entry.StartMenuFolder != startMenuFolder) {
        changes.push_back(std::string(config_key::kStartMenuFolder) + "：" + OrNone(entry.StartMenuFolder) +
                          " → " + OrNone(startMenuFolder));
        entry.StartMenuFolder = startMenuFolder;
    }
    return entry;
}

void ReplaceKnownLinks(ConfigState& state, std::size_t index)
{
    std::vector<KnownLink> kept;
    for (KnownLink& link : state.links) {
        if (link.index != index) kept.push_back(std::move(link));
    }
    state.links = std::move(kept);
    for (const std::string& linkPath : LinkPathsOf(state.entries[index])) {
        state.links.push_back({linkPath, state.sections[index], index});
    }
}

// Holds the section against the link and, when it makes something else,
// brings it up to date (with `addPlaces` too). A section that a link of this
// capture was held against already is never changed by another: two links
// of one name that differ cannot both be what it makes, and the first (the
// desktop's) has it.
// False when the places were not taken.
bool BringUpToDate(Outcome& outcome, ConfigState& state, std::size_t index,
                   const std::vector<Place>& addPlaces)
{
    const ShortcutEntry& old = state.entries[index];
    std::vector<std::string> changes = ContentChanges(old, EntryOf(outcome.section));
    const bool placesMissing = !addPlaces.empty();
    if (changes.empty() && !placesMissing) {
        state.compared[index] = true;
        return true;
    }
    if (state.compared[index]) {
        outcome.warnings.push_back("节 [" + state.sections[index] + "] 已经照另一个 " + outcome.linkName +
                                   " 核对过，这一个和它不一样，没有再改");
        return false;
    }
    state.compared[index] = true;
    ShortcutEntry fresh = old;
    if (!changes.empty()) fresh = WithLinkContent(fresh, outcome.section, changes);
    if (placesMissing) fresh = WithPlaces(fresh, addPlaces, outcome.section.startMenuFolder, changes);
    // Sections of one name read the first one's values: all of them change.
    for (std::size_t i = 0; i < state.sections.size(); ++i) {
        if (!text::EqualIgnoringAsciiCase(state.sections[i], state.sections[index])) continue;
        state.entries[i] = fresh;
        state.rewritten[i] = i == index;
        state.compared[i] = true;
        ReplaceKnownLinks(state, i);
    }
    outcome.changes = std::move(changes);
    return true;
}

// The places config.ini makes already are left to the section that makes
// them, which is brought up to date when it makes something else; with
// places named, the first such section takes the link's other places too.
// A link no section makes becomes a new section.
void Settle(Outcome& outcome, ConfigState& state, bool namePlaces)
{
    CapturedSection& s = outcome.section;
    std::vector<Place> wanted;
    std::vector<std::size_t> makers;
    for (Place place : kPlaceOrder) {
        for (Place named : outcome.places) {
            if (named != place) continue;
            CapturedSection alone = s;
            alone.places = PlaceWord(place);
            const std::vector<std::string> linkPaths = LinkPathsOf(EntryOf(alone));
            const KnownLink* known =
                linkPaths.empty() ? nullptr : FindKnown(state.links, linkPaths.front());
            if (known == nullptr) {
                wanted.push_back(place);
                continue;
            }
            bool listed = false;
            for (std::size_t index : makers) listed = listed || index == known->index;
            if (!listed) makers.push_back(known->index);
        }
    }
    const std::size_t linkWarnings = outcome.warnings.size();
    if (!makers.empty()) {
        outcome.alreadyIn = state.sections[makers.front()];
        std::vector<Place> addPlaces;
        if (namePlaces) addPlaces.swap(wanted);
        for (std::size_t index : makers) {
            const bool first = index == makers.front();
            const bool took = BringUpToDate(outcome, state, index, first ? addPlaces : std::vector<Place>());
            if (first && !took) wanted = addPlaces;
        }
    }
    if (wanted.empty()) {
        s = {};
        // What the link loses on restore is told where a section is written.
        if (outcome.changes.empty()) {
            outcome.warnings.erase(outcome.warnings.begin(),
                                   outcome.warnings.begin() + static_cast<std::ptrdiff_t>(linkWarnings));
        }
        return;
    }
    outcome.places = wanted;
    s.places = namePlaces ? PlacesValue(wanted) : std::string();
    bool startMenu = false;
    for (Place place : wanted) startMenu = startMenu || place == Place::StartMenu;
    if (!startMenu) s.startMenuFolder.clear();
    s.section = UniqueSectionName(WithoutLnk(outcome.linkName), state.sections);
    state.sections.push_back(s.section);
    state.entries.push_back(EntryOf(s));
    state.compared.push_back(true);
    state.rewritten.push_back(false);
    for (const std::string& linkPath : LinkPathsOf(EntryOf(s))) {
        state.links.push_back({linkPath, s.section, state.sections.size() - 1});
    }
}

// ANSI text in the file's own encoding.
std::string InFileEncoding(const std::string& ansiText, ConfigEncoding encoding)
{
    switch (encoding) {
    case ConfigEncoding::Utf16Le: {
        std::string out;
        for (const wchar_t unit : TextToWide(ansiText)) {
            out += static_cast<char>(unit & 0xFF);
            out += static_cast<char>((unit >> 8) & 0xFF);
        }
        return out;
    }
    case ConfigEncoding::Utf8:
    case ConfigEncoding::Utf8Bom:
        return ToUtf8(TextToWide(ansiText));
    case ConfigEncoding::Ansi:
    case ConfigEncoding::Utf16Be:
        break;
    }
    return ansiText;
}

bool EndsInBreak(const std::string& bytes, ConfigEncoding encoding)
{
    if (encoding == ConfigEncoding::Utf16Le) {
        return bytes.size() <= 2 || (bytes[bytes.size() - 2] == '\n' && bytes.back() == '\0');
    }
    return bytes.empty() || bytes.back() == '\n';
}

// The appended text in the file's own encoding; a file that does not end
// in a line break gets one first.
std::string Encoded(const std::string& ansiText, const std::string& old, ConfigEncoding encoding)
{
    return InFileEncoding((EndsInBreak(old, encoding) ? "" : "\r\n") + ansiText, encoding);
}

// One line of the file: where its bytes are (its break included) and its
// text in ANSI, for finding sections and keys.
struct FileLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string text;
};

std::string LineText(const std::string& bytes, std::size_t begin, std::size_t end, ConfigEncoding encoding)
{
    if (encoding == ConfigEncoding::Utf16Le) {
        std::wstring wide;
        for (std::size_t i = begin; i + 1 < end; i += 2) {
            wide += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8));
        }
        if (!wide.empty() && wide.back() == L'\r') wide.pop_back();
        return WideToText(wide.c_str());
    }
    std::string line = bytes.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (encoding == ConfigEncoding::Ansi) return line;
    return WideToText(TextToWide(line, CP_UTF8).c_str());
}

// The file's lines, each ended by its LF (a UTF-16 one in a UTF-16 file);
// the byte-order mark belongs to the first line's bytes, not to its text.
std::vector<FileLine> SplitLines(const std::string& bytes, ConfigEncoding encoding)
{
    const bool wide = encoding == ConfigEncoding::Utf16Le;
    const std::size_t unit = wide ? 2 : 1;
    std::size_t mark = 0;
    if (wide) mark = 2;
    if (encoding == ConfigEncoding::Utf8Bom) mark = 3;
    std::vector<FileLine> lines;
    std::size_t begin = 0;
    std::size_t textBegin = std::min(mark, bytes.size());
    for (std::size_t i = textBegin; i + unit <= bytes.size(); i += unit) {
        if (bytes[i] != '\n' || (wide && bytes[i + 1] != '\0')) continue;
        lines.push_back({begin, i + unit, LineText(bytes, textBegin, i, encoding)});
        begin = textBegin = i + unit;
    }
    if (begin < bytes.size()) {
        lines.push_back({begin, bytes.size(), LineText(bytes, textBegin, bytes.size(), encoding)});
    }
    return lines;
}

// Each key of a section and the value it gives, in the order the job reads them.
constexpr std::pair<const char*, std::string ShortcutEntry::*> kEntryFields[] = {
    {config_key::kName, &ShortcutEntry::Name},
    {config_key::kPath, &ShortcutEntry::Path},
    {config_key::kPathIcon, &ShortcutEntry::PathIcon},
    {config_key::kPathAlt2, &ShortcutEntry::PathAlt2},
    {config_key::kPathAlt2Icon, &ShortcutEntry::PathAlt2Icon},
    {config_key::kPathAlt3, &ShortcutEntry::PathAlt3},
    {config_key::kPathAlt3Icon, &ShortcutEntry::PathAlt3Icon},
    {config_key::kArguments, &ShortcutEntry::Arguments},
    {config_key::kPlaces, &ShortcutEntry::Places},
    {config_key::kStartMenuFolder, &ShortcutEntry::StartMenuFolder},
};

// The keys whose values differ between a section's values and its new ones.
std::vector<KeyChange> KeyChanges(const ShortcutEntry& old, const ShortcutEntry& fresh)
{
    std::vector<KeyChange> changes;
    for (const auto& [key, field] : kEntryFields) {
        if (old.*field != fresh.*field) changes.push_back({key, fresh.*field});
    }
    return changes;
}

// The section's lines give the values the profile routines gave: a value
// whose read failed unseen comes back empty, and the section must not be
// rewritten from it.
bool LinesSayWhatWasRead(const std::vector<std::string>& lines, LineRange range, const ShortcutEntry& read)
{
    for (const auto& [key, field] : kEntryFields) {
        if (SectionValue(lines, range, key) != read.*field) return false;
    }
    return true;
}

// The file's bytes with every rewritten section's lines changed, and every
// other byte as it was; false when a rewritten section's lines cannot be
// found (its header is not what the profile routines made of it).
bool Rewritten(const ConfigState& state, std::string& out)
{
    out = state.bytes;
    bool any = false;
    for (bool rewritten : state.rewritten) any = any || rewritten;
    if (!any) return true;
    const std::vector<FileLine> lines = SplitLines(state.bytes, state.encoding);
    std::vector<std::string> texts;
    for (const FileLine& line : lines) texts.push_back(line.text);
    // Each line's replacement, by the index of the section's first line.
    std::vector<std::vector<EditedLine>> edits(lines.size());
    std::vector<std::size_t> ends(lines.size(), 0);
    for (std::size_t i = 0; i < state.rewritten.size(); ++i) {
        if (!state.rewritten[i]) continue;
        const std::optional<LineRange> range = FindSectionLines(texts, state.sections[i]);
        if (!range || !LinesSayWhatWasRead(texts, *range, state.read[i])) return false;
        edits[range->first] = EditSectionLines(texts, *range, KeyChanges(state.read[i], state.entries[i]));
        ends[range->first] = range->end;
    }
    out.clear();
    for (std::size_t i = 0; i < lines.size();) {
        if (ends[i] == 0) {
            out.append(state.bytes, lines[i].begin, lines[i].end - lines[i].begin);
            ++i;
            continue;
        }
        for (const EditedLine& line : edits[i]) {
            if (line.original != EditedLine::kNew) {
                const FileLine& kept = lines[line.original];
                out.append(state.bytes, kept.begin, kept.end - kept.begin);
            } else {
                out += Encoded(line.text + "\r\n", out, state.encoding);
            }
        }
        i = ends[i];
    }
    return true;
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

// Every value must come back through the program's own reading: each
// section known before as it was (a rewritten one with its new values), each
// new one as written, each new link made by its own section alone. A read of
// config.ini that failed unseen (the profile routines answer a failure as an
// empty file or value) shows here as a file that does not add up.
bool ReadsBack(const std::string& path, const ConfigState& state, const std::vector<Outcome>& outcomes)
{
    const ConfigFile config(path);
    ConfigState back;
    back.encoding = state.encoding;
    if (!LearnSections(config, back) || back.sections.size() != state.sections.size()) return false;
    for (std::size_t i = 0; i < state.sections.size(); ++i) {
        if (back.sections[i] != state.sections[i] || back.read[i] != state.entries[i]) return false;
    }
    for (const Outcome& outcome : outcomes) {
        if (outcome.section.section.empty()) continue;
        for (const std::string& linkPath : LinkPathsOf(EntryOf(outcome.section))) {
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

// The new config.ini: the old bytes with the rewritten sections' lines
// changed, then the new sections. False when a rewritten section cannot be
// found in the bytes.
bool NewConfigBytes(const ConfigState& state, const std::vector<Outcome>& outcomes, std::string& bytes)
{
    std::string body;
    if (!Rewritten(state, body)) return false;
    std::string text;
    for (const Outcome& outcome : outcomes) {
        if (outcome.section.section.empty()) continue;
        if (!text.empty() || !body.empty()) text += "\r\n";
        text += SectionText(outcome.section);
    }
    bytes = text.empty() ? body : body + Encoded(text, body, state.encoding);
    return true;
}

// The file as it was into config.ini.bak, in place of an older one: written
// whole beside it first, so that a failure leaves the older one.
bool SaveBackup(const std::string& configPath, const ConfigState& state)
{
    FileBeside temp(configPath + ".bak.capture-" + std::to_string(::GetCurrentProcessId()));
    if (!WriteWhole(temp.Path(), state.bytes)) return false;
    if (!::MoveFileExA(temp.Path().c_str(), (configPath + ".bak").c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return false;
    }
    temp.Replaced();
    return true;
}

// The new file beside config.ini, read back, the old one saved as
// config.ini.bak, then the new one put in config.ini's place in one step: a
// failure anywhere leaves config.ini as it was.
bool WriteConfig(const std::string& configPath, const ConfigState& state,
                 const std::vector<Outcome>& outcomes, std::string& why)
{
    std::string bytes;
    if (!NewConfigBytes(state, outcomes, bytes)) {
        why = "要更新的节在文件里找不到，或者读出来的值和文件里写的不一样";
        return false;
    }
    FileBeside temp(configPath + ".capture-" + std::to_string(::GetCurrentProcessId()));
    if (!WriteWhole(temp.Path(), bytes)) {
        why = "在 config.ini 旁边写不了临时文件";
        return false;
    }
    if (!ReadsBack(temp.Path(), state, outcomes)) {
        why = "写进去的值用 Restore.exe 的读法读回来不一样（这种编码它现在还读不了？）";
        return false;
    }
    if (state.exists && !SaveBackup(configPath, state)) {
        why = "写不了备份 config.ini.bak";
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
    int updated = 0;
    int already = 0;
    int skipped = 0;
    int installed = 0;
    int internet = 0;        // .url files, which are no shortcut Restore.exe makes
    int warnings = 0;
};

Tally Count(const std::vector<Outcome>& outcomes)
{
    Tally tally;
    for (const Outcome& outcome : outcomes) {
        if (!outcome.section.section.empty()) ++tally.added;
        if (!outcome.changes.empty()) ++tally.updated;
        if (!outcome.alreadyIn.empty() && outcome.changes.empty()) ++tally.already;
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

// What capture did, or with --dry-run would do.
struct Report {
    bool dryRun = false;
    bool publicDesktop = false;
    int allUsersLinks = 0;   // on the all-users desktop, not read without --public
    bool backedUp = false;   // the file as it was is config.ini.bak now
};

std::string FileForPeople(const ConfigState& state, const Tally& tally, bool dryRun)
{
    if (state.exists) return EncodingName(state);
    if (tally.added == 0) return "还没有这个文件；没有要添加的，所以没有建立它";
    return dryRun ? "还没有这个文件，会新建，GBK" : "新文件，GBK";
}

void PrintReport(const std::string& configPath, const ConfigState& state,
                 const std::vector<Outcome>& outcomes, const Tally& tally, const Report& report)
{
    const std::string would = report.dryRun ? "会" : "";
    if (report.dryRun) PrintLine("试运行（--dry-run）：只说 capture 会做什么，不写任何文件。");
    PrintLine("config.ini：" + configPath + "（" + FileForPeople(state, tally, report.dryRun) + "）");
    for (const Outcome& outcome : outcomes) {
        if (outcome.installed) continue;
        const bool added = !outcome.section.section.empty();
        const bool updated = !outcome.changes.empty();
        if (!outcome.skipReason.empty()) {
            PrintLine("跳过 " + outcome.linkName + "：" + outcome.skipReason);
        } else if (!outcome.alreadyIn.empty() && !added && !updated) {
            PrintLine("已经有了 " + outcome.linkName + "：节 [" + outcome.alreadyIn + "] 会建它");
        }
        if (updated) {
            PrintLine(would + "更新 [" + outcome.alreadyIn + "]：它建的 " + outcome.linkName +
                      " 和现在的不一样");
            for (const std::string& change : outcome.changes) PrintLine("  " + change);
        }
        if (added) {
            std::string line = would + "添加 [" + outcome.section.section + "]：" + outcome.linkName +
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
    if (tally.internet > 0) {
        PrintLine("跳过 " + std::to_string(tally.internet) +
                  " 个网址快捷方式（.url 文件）：Restore.exe 只建 .lnk 快捷方式");
    }
    if (!report.publicDesktop && report.allUsersLinks > 0) {
        PrintLine("所有用户的公共桌面上还有 " + std::to_string(report.allUsersLinks) +
                  " 个快捷方式没有读：加 --public 才读公共桌面（它们会恢复到当前用户的桌面上）");
    }
    if (report.backedUp) PrintLine("原来的 config.ini 保存为 config.ini.bak。");
    PrintLine("合计：" + would + "添加 " + std::to_string(tally.added) + " 节，" + would + "更新 " +
              std::to_string(tally.updated) + " 节，已有 " + std::to_string(tally.already) + " 个，跳过 " +
              std::to_string(tally.skipped + tally.installed + tally.internet) + " 个，" +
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

int RunCapture(const std::string& configPath, const CaptureOptions& options)
{
    ConfigState state;
    const std::string refused = PrepareConfig(configPath, state);
    if (!refused.empty()) return Refuse(configPath, refused);

    std::vector<DesktopLink> links = ReadDesktopLinks(options.publicDesktop);
    if (options.startMenu) {
        for (DesktopLink& link : ReadStartMenuLinks()) links.push_back(std::move(link));
    }
    std::vector<Outcome> found;
    for (const DesktopLink& link : links) found.push_back(Examine(link));
    std::vector<Outcome> outcomes = JoinTwins(std::move(found));
    for (Outcome& outcome : outcomes) {
        if (outcome.Captured()) Settle(outcome, state, options.startMenu);
    }
    Tally tally = Count(outcomes);
    tally.internet = CountInternetShortcuts(options.publicDesktop, options.startMenu);
    Report report;
    report.dryRun = options.dryRun;
    report.publicDesktop = options.publicDesktop;
    if (!options.publicDesktop) report.allUsersLinks = CountAllUsersDesktopShortcuts();
    if ((tally.added > 0 || tally.updated > 0) && !options.dryRun) {
        std::string why;
        if (!WriteConfig(configPath, state, outcomes, why)) return Refuse(configPath, why);
        report.backedUp = state.exists;
    }
    PrintReport(configPath, state, outcomes, tally, report);
    const bool attention = tally.skipped > 0 || tally.internet > 0 || tally.warnings > 0;
    return attention ? kExitAttention : kExitClean;
}
