#include "config_tool/section_check.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/program_path.h"
#include "base/routine_ids.h"
#include "base/text.h"
#include "base/text_convert.h"
#include "base/win_handles.h"
#include "config_tool/folder_access.h"
#include "config_tool/key_hints.h"
#include "config_tool/report_encoding.h"
#include "rules/config_keys.h"
#include "rules/drive_paths.h"
#include "rules/places.h"
#include "rules/profile_text.h"

namespace {

constexpr char kFullWidthEquals[] = "＝";

bool IsKnownKey(const std::string& key)
{
    for (const char* known : config_key::kAll) {
        if (key == known) return true;
    }
    return false;
}

// The section's lines as the profile routines list them: key=value, or a
// line without an equals sign as it stands.
std::vector<std::string> SectionLines(const std::string& readPath, const std::string& section)
{
    const std::string sectionText(SkipLeadingBlanks(section));
    if (sectionText.empty()) return {};
    for (DWORD size = 1 << 16; size <= (1u << 26); size *= 4) {
        std::vector<char> buffer(size, '\0');
        const DWORD length =
            ::GetPrivateProfileSectionA(sectionText.c_str(), buffer.data(), size, readPath.c_str());
        if (length < size - 2) return SplitNulList(buffer.data(), length + 1);
    }
    return {};
}

void CheckKeys(SectionCheck& check, const std::string& readPath)
{
    std::vector<std::string> seen;
    for (const std::string& line : SectionLines(readPath, check.section)) {
        const std::size_t equals = line.find('=');
        const std::string key = equals == std::string::npos ? line : line.substr(0, equals);
        if (equals == std::string::npos && text::Contains(line, kFullWidthEquals)) {
            check.warnings.push_back({WarningCode::FullwidthEquals, line, {}});
        } else if (!IsKnownKey(key)) {
            const char* nearest = NearestKnownKey(key);
            check.warnings.push_back({WarningCode::UnknownKey, key, nearest != nullptr ? nearest : ""});
        } else {
            for (const std::string& earlier : seen) {
                if (earlier == key) check.warnings.push_back({WarningCode::DuplicateKey, key, {}});
            }
            seen.push_back(key);
        }
    }
}

// "app.exe,0": an icon index, which no file is named after.
bool HasIconIndex(const std::string& icon)
{
    const std::size_t comma = text::FindLast(icon, ',');
    if (comma == std::string::npos || comma + 1 >= icon.size()) return false;
    std::size_t i = comma + 1;
    while (i < icon.size() && icon[i] == ' ') ++i;
    if (i < icon.size() && icon[i] == '-') ++i;
    if (i >= icon.size()) return false;
    for (; i < icon.size(); ++i) {
        if (icon[i] < '0' || icon[i] > '9') return false;
    }
    return true;
}

void CheckValues(SectionCheck& check)
{
    const ShortcutEntry& e = check.entry;
    const std::array<const std::string*, 10> values = {
        &e.Name,     &e.Path,         &e.PathIcon,  &e.PathAlt2, &e.PathAlt2Icon,
        &e.PathAlt3, &e.PathAlt3Icon, &e.Arguments, &e.Places,   &e.StartMenuFolder};
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i]->size() == kValueBytes - 1) {
            check.warnings.push_back({WarningCode::ValueCut, config_key::kAll[i], {}});
        }
    }
    if (e.Name.empty()) check.warnings.push_back({WarningCode::MissingName, config_key::kName, {}});

    const std::array<EntryCandidate, 3> candidates = CandidatesOf(e);
    for (int i = 0; i < 3; ++i) {
        const std::string& path = candidates[i].path;
        const std::string& icon = candidates[i].icon;
        if (path.size() > 2 && !IsDrivePath(path)) {
            check.warnings.push_back({WarningCode::RelativePath, config_key::kCandidates[i], path});
        }
        // The existence test is a directory search, so these are patterns.
        if (text::Contains(path, "*") || text::Contains(path, "?")) {
            check.warnings.push_back({WarningCode::Wildcard, config_key::kCandidates[i], path});
        }
        if (HasIconIndex(icon)) {
            check.warnings.push_back({WarningCode::IconIndex, config_key::kIcons[i], icon});
        } else if (!icon.empty() && !IsDrivePath(icon)) {
            check.warnings.push_back({WarningCode::RelativePath, config_key::kIcons[i], icon});
        }
    }
}

// Words of 位置 that name no place, each with the one it likely meant, and
// a Start-menu folder that is not taken.
void CheckPlaces(SectionCheck& check)
{
    for (const std::string& word : check.plan.choice.unknownWords) {
        check.warnings.push_back({WarningCode::UnknownPlace, word, NearestPlaceWord(word)});
    }
    if (!check.plan.startMenuFolderPlain) {
        check.warnings.push_back({WarningCode::StartMenuFolder, config_key::kStartMenuFolder,
                                  check.entry.StartMenuFolder});
    }
}

// The first link path of the section's places; empty when no place has a folder.
const std::string& FirstLinkPath(const SectionCheck& check)
{
    static const std::string none;
    for (const PlacePlan& place : check.plan.places) {
        if (!place.linkPath.empty()) return place.linkPath;
    }
    return none;
}

// The link file's name, compared with what the user wrote: a dot, a slash,
// a backslash or a colon in 名称 cost part of it.
void CheckLinkName(SectionCheck& check)
{
    const std::string& name = check.entry.Name;
    const std::string& linkPath = FirstLinkPath(check);
    if (name.empty() || linkPath.empty()) return;
    const std::size_t slash = text::FindLast(linkPath, '\\');
    const std::string fileName = slash == std::string::npos ? linkPath : linkPath.substr(slash + 1);
    std::string wanted = name;
    if (!text::EndsWithIgnoringAsciiCase(name, ".lnk")) wanted += ".lnk";
    if (!text::EqualIgnoringAsciiCase(fileName, wanted)) {
        check.warnings.push_back({WarningCode::NameChanged, config_key::kName, fileName});
    }
}

// A link file both sections would write, in any of their places, or "".
std::string SharedLinkPath(const SectionCheck& a, const SectionCheck& b)
{
    for (const PlacePlan& mine : a.plan.places) {
        for (const PlacePlan& theirs : b.plan.places) {
            if (mine.linkPath.empty()) continue;
            if (SameFileName(mine.linkPath, theirs.linkPath)) return mine.linkPath;
        }
    }
    return {};
}

// Two sections writing one link file, or one header twice.
void CheckAcrossSections(std::vector<SectionCheck>& sections)
{
    for (std::size_t i = 0; i < sections.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (text::EqualIgnoringAsciiCase(sections[i].section, sections[j].section)) {
                sections[i].warnings.push_back({WarningCode::DuplicateSection, sections[j].section, {}});
                break;
            }
            const std::string shared = SharedLinkPath(sections[i], sections[j]);
            if (!shared.empty()) {
                sections[i].warnings.push_back({WarningCode::DuplicateName, sections[j].section, shared});
                break;
            }
        }
    }
}

Outcome OutcomeOf(const SectionPlan& plan)
{
    if (plan.Found() == nullptr) return Outcome::NotFound;
    for (const PlacePlan& place : plan.places) {
        if (place.MakesLink()) return Outcome::Link;
    }
    return Outcome::NoLink;
}

// What only the file's own lines show: the profile routines never list them.

constexpr wchar_t kFullWidthOpen = L'\u3010';   // 【

std::wstring_view TrimBlanks(std::wstring_view s)
{
    while (!s.empty() && (s.front() == L' ' || s.front() == L'\t' || s.front() == L'\u3000')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == L' ' || s.back() == L'\t' || s.back() == L'\r')) {
        s.remove_suffix(1);
    }
    return s;
}

std::string Ansi(std::wstring_view wide) { return WideToText(std::wstring(wide).c_str()); }

// UTF-16 units from their bytes, in either order; a last odd byte is no unit.
std::wstring Utf16Text(std::string_view bytes, bool bigEndian)
{
    std::wstring text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text += static_cast<wchar_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    return text;
}

// The file's text as the encoding it is told to be gives it.
std::wstring DecodedText(std::string_view bytes, ConfigEncoding encoding)
{
    switch (encoding) {
    case ConfigEncoding::Utf8Bom: return TextToWide(bytes.substr(3), CP_UTF8);
    case ConfigEncoding::Utf8: return TextToWide(bytes, CP_UTF8);
    case ConfigEncoding::Utf16Le: return Utf16Text(bytes.substr(2), false);
    case ConfigEncoding::Utf16Be: return Utf16Text(bytes.substr(2), true);
    case ConfigEncoding::Ansi: break;
    }
    return TextToWide(bytes);
}

// The file holds Unicode text: what the code page cannot hold arrives as '?'.
bool HoldsUnicodeText(ConfigEncoding encoding) { return encoding != ConfigEncoding::Ansi; }

bool CodePageHolds(std::wstring_view character)
{
    if (character.size() == 1 && character[0] < 0x80) return true;
    BOOL lossy = FALSE;
    char bytes[8];
    const int length =
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, character.data(),
                              static_cast<int>(character.size()), bytes, sizeof bytes, nullptr, &lossy);
    return length > 0 && !lossy;
}

std::string CodePointText(std::wstring_view character)
{
    unsigned long point = character[0];
    if (character.size() == 2) point = 0x10000 + ((point - 0xD800) << 10) + (character[1] - 0xDC00);
    char text[16];
    std::snprintf(text, sizeof text, "U+%04lX", point);
    return text;
}

struct LineFinding {
    std::string section;   // the section the line is in (as the code page gives it)
    Warning warning;
};

// Characters of one line the code page cannot hold, once each.
void FindCharactersOutside(std::wstring_view line, int number, const std::string& section,
                           const std::string& key, std::vector<LineFinding>& findings)
{
    std::vector<std::wstring_view> seen;
    for (std::size_t i = 0; i < line.size();) {
        const bool pair = line[i] >= 0xD800 && line[i] <= 0xDBFF && i + 1 < line.size() &&
                          line[i + 1] >= 0xDC00 && line[i + 1] <= 0xDFFF;
        const std::wstring_view character = line.substr(i, pair ? 2 : 1);
        i += character.size();
        // U+FFFD stands for bytes that were no UTF-8: that is mixed encoding.
        if (character == L"\uFFFD" || CodePageHolds(character)) continue;
        if (std::find(seen.begin(), seen.end(), character) != seen.end()) continue;
        seen.push_back(character);
        Warning warning{WarningCode::OutsideCodePage, key, CodePointText(character), number,
                        WideToText(std::wstring(character).c_str(), CP_UTF8)};
        findings.push_back({section, std::move(warning)});
    }
}

// Walks the file's lines as the profile routines take them: a line opening
// with '[' starts a section, ';' a comment, and the rest are keys.
std::vector<LineFinding> ScanLines(std::string_view bytes, ConfigEncoding encoding)
{
    std::vector<LineFinding> findings;
    const std::wstring text = DecodedText(bytes, encoding);
    std::string section;
    bool inSection = false;
    int number = 0;
    for (std::size_t start = 0; start <= text.size();) {
        ++number;
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring_view line = TrimBlanks(std::wstring_view(text).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == L';') continue;
        std::string key;
        if (line[0] == L'[') {
            const std::size_t close = line.find(L']');
            section = Ansi(TrimBlanks(line.substr(1, close == std::wstring_view::npos ? close : close - 1)));
            inSection = true;
        } else {
            if (line[0] == kFullWidthOpen) {
                Warning warning{WarningCode::FullwidthBrackets, inSection ? section : "", Ansi(line),
                                number, {}};
                findings.push_back({{}, std::move(warning)});
            }
            key = Ansi(TrimBlanks(line.substr(0, line.find(L'='))));
        }
        if (HoldsUnicodeText(encoding)) FindCharactersOutside(line, number, section, key, findings);
    }
    return findings;
}

std::string LineList(const std::vector<int>& lines)
{
    constexpr std::size_t kShown = 10;
    std::string list;
    for (std::size_t i = 0; i < lines.size() && i < kShown; ++i) {
        if (i > 0) list += "、";
        list += std::to_string(lines[i]);
    }
    if (lines.size() > kShown) list += "……";
    return list;
}

// The lines in the other encoding than the file's most lines: those are the
// ones to save again.
void CheckMixedEncoding(ConfigCheck& result, std::string_view bytes)
{
    const MixedLines mixed = MixedEncodingLines(bytes);
    if (mixed.utf8.empty()) return;
    const bool fewerUtf8 = mixed.utf8.size() <= mixed.other.size();
    Warning warning{WarningCode::MixedEncoding, fewerUtf8 ? "UTF-8" : "GBK",
                    LineList(fewerUtf8 ? mixed.utf8 : mixed.other), 0, {}};
    result.fileWarnings.push_back(std::move(warning));
}

// A finding about a section goes to the first section of that name, the
// one Restore.exe reads; one before any section, to the file.
void AttachLineFindings(ConfigCheck& result, std::vector<LineFinding> findings)
{
    for (LineFinding& finding : findings) {
        SectionCheck* owner = nullptr;
        if (finding.warning.code != WarningCode::FullwidthBrackets) {
            for (SectionCheck& section : result.sections) {
                if (text::EqualIgnoringAsciiCase(section.section, finding.section)) {
                    owner = &section;
                    break;
                }
            }
        }
        if (owner == nullptr) {
            result.fileWarnings.push_back(std::move(finding.warning));
        } else {
            owner->warnings.push_back(std::move(finding.warning));
        }
    }
}

// A '?' that stands for a character the code page cannot hold is no
// wildcard the user typed: that warning says what is wrong instead.
void DropWildcardsMadeByConversion(SectionCheck& section)
{
    auto madeByConversion = [&](const Warning& w) {
        if (w.code != WarningCode::Wildcard || text::Contains(w.detail, "*")) return false;
        for (const Warning& other : section.warnings) {
            if (other.code == WarningCode::OutsideCodePage && other.key == w.key) return true;
        }
        return false;
    };
    section.warnings.erase(
        std::remove_if(section.warnings.begin(), section.warnings.end(), madeByConversion),
        section.warnings.end());
}

// Every section name, however long the list: those past the program's
// buffer are never read.
std::vector<std::string> AllSectionNames(const std::string& readPath)
{
    for (DWORD size = kSectionListBytes * 2; size <= (1u << 27); size *= 4) {
        std::vector<char> buffer(size, '\0');
        const DWORD length = ::GetPrivateProfileSectionNamesA(buffer.data(), size, readPath.c_str());
        if (length < size - 2) return SplitNulList(buffer.data(), length + 1);
    }
    return {};
}

// Restore.exe writes its log beside itself, which is where config.ini is;
// its manifest keeps Windows from turning a refused write into a hidden copy
// of the folder, so a refused log is simply not written.
void WarnWhenLogCannotBeWritten(ConfigCheck& result)
{
    const std::string folder = FolderToEnter(SplitProgramPath(result.configPath).runDirectory);
    if (!CanMakeFilesIn(folder)) result.fileWarnings.push_back({WarningCode::FolderNotWritable, "", folder});
}

void CheckSectionsCut(ConfigCheck& result, int taken)
{
    const std::vector<std::string> all = AllSectionNames(result.readPath);
    if (all.size() <= static_cast<std::size_t>(taken)) return;
    result.fileWarnings.push_back({WarningCode::SectionsCut, all[static_cast<std::size_t>(taken)],
                                   std::to_string(all.size() - static_cast<std::size_t>(taken))});
}

}  // namespace

ConfigAccess ConfigAccessOf(const std::string& configPath)
{
    // The ANSI calls take a path of at most 259 characters.
    if (WideLength(configPath) >= MAX_PATH) return ConfigAccess::PathTooLong;
    UniqueHandle file(::CreateFileA(configPath.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.IsValid()) return ConfigAccess::Readable;
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILENAME_EXCED_RANGE) return ConfigAccess::PathTooLong;
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ConfigAccess::Missing
                                                                          : ConfigAccess::Unreadable;
}

std::vector<std::string> SimilarConfigNames(const std::string& configPath)
{
    const std::size_t slash = text::FindLast(configPath, '\\');
    const std::string folder = slash == std::string::npos ? std::string() : configPath.substr(0, slash + 1);
    std::vector<std::string> similar;
    for (const char* name : {"config.ini.txt", "config.txt", "config.ini.ini"}) {
        const DWORD attributes = ::GetFileAttributesA((folder + name).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            similar.emplace_back(name);
        }
    }
    return similar;
}

ConfigCheck CheckConfig(const std::string& configPath)
{
    // The job's own reading of the file: its encoding, and the copy it reads
    // a UTF-8 file through.
    const ConfigFile config(configPath);
    ConfigCheck result;
    result.configPath = configPath;
    result.encoding = config.Encoding();
    if (!ProgramReads(result.encoding)) result.fileWarnings.push_back({WarningCode::EncodingUnread, {}, {}});
    result.readPath = config.ReadPath();
    const std::optional<std::string> bytes = ReadWholeFile(configPath);
    if (bytes) CheckMixedEncoding(result, *bytes);
    const TextArray names = ReadSectionNames(config.ReadPath());
    // Relative paths as Restore.exe beside config.ini takes them, from its
    // folder, whatever this process's current folder is.
    const std::string lookFrom = SplitProgramPath(configPath).runDirectory;
    const auto probe = [&lookFrom](const std::string& candidatePath, const std::string& iconPath) {
        return FindCandidateFrom(lookFrom, candidatePath, iconPath);
    };
    for (int i = 1; i <= names.Count(); ++i) {
        SectionCheck check;
        check.section = names.At(i, kRoutineCheckConfig);
        check.entry = ReadShortcutEntry(config.ReadPath(), check.section);
        check.plan = PlanSection(check.entry, probe, PlanUse::Report);
        check.outcome = OutcomeOf(check.plan);
        CheckKeys(check, config.ReadPath());
        CheckValues(check);
        CheckPlaces(check);
        CheckLinkName(check);
        result.sections.push_back(std::move(check));
    }
    CheckAcrossSections(result.sections);
    MarkReplacedPlaces(result.sections);
    if (bytes) AttachLineFindings(result, ScanLines(*bytes, result.encoding));
    for (SectionCheck& section : result.sections) DropWildcardsMadeByConversion(section);
    CheckSectionsCut(result, names.Count());
    if (result.sections.empty() && ProgramReads(result.encoding)) {
        result.fileWarnings.push_back({WarningCode::NoSections, {}, {}});
    }
    WarnWhenLogCannotBeWritten(result);
    return result;
}
