#include "config_tool/section_check.h"

#include <windows.h>

#include <algorithm>
#include <array>

#include "base/program_path.h"
#include "base/routine_ids.h"
#include "base/system_folder.h"
#include "base/text.h"
#include "base/text_convert.h"
#include "base/win_handles.h"
#include "config_tool/folder_access.h"
#include "config_tool/key_hints.h"
#include "config_tool/report_encoding.h"
#include "config_tool/line_scan.h"
#include "rules/config_keys.h"
#include "rules/drive_paths.h"
#include "rules/link_name.h"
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
    for (const EntryKey& row : kEntryKeys) {
        if ((e.*row.field).size() == kValueBytes - 1) {
            check.warnings.push_back({WarningCode::ValueCut, row.key, {}});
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
    switch (check.plan.startMenuFolder) {
    case StartMenuFolderUse::Taken: break;
    case StartMenuFolderUse::NotPlain:
        check.warnings.push_back({WarningCode::StartMenuFolder, config_key::kStartMenuFolder,
                                  check.entry.StartMenuFolder});
        break;
    case StartMenuFolderUse::Startup:
        check.warnings.push_back({WarningCode::StartMenuStartup, config_key::kStartMenuFolder,
                                  check.entry.StartMenuFolder});
        break;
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
    if (!check.plan.nameGivesFile) {
        check.warnings.push_back({WarningCode::NoFileName, config_key::kName, name});
        return;
    }
    if (!LinkKeepsName(name, linkPath)) {
        check.warnings.push_back({WarningCode::NameChanged, config_key::kName,
                                  LinkFileNameOf(linkPath)});
    }
}

// The system's drive, "C:"; empty when the system does not report its folder.
std::string SystemDrive()
{
    const std::string folder = SystemFolder();
    return folder.size() >= 2 && folder[1] == ':' ? folder.substr(0, 2) : std::string();
}

bool GoesIntoStartup(const SectionPlan& plan)
{
    return std::any_of(plan.places.begin(), plan.places.end(),
                       [](const PlacePlan& place) { return place.place == Place::Startup; });
}

// A Startup link is opened at the next logon, by when a drive other than the
// system's may have another letter, or none: the link then starts nothing.
// That holds for Restore.exe itself too, which is then not there to mend it.
void CheckStartupDrive(SectionCheck& check, const std::string& systemDrive)
{
    const std::string& target = check.plan.shortcut.targetPath;
    if (check.plan.Found() == nullptr || !GoesIntoStartup(check.plan) || systemDrive.empty()) return;
    if (target.size() < 2 || target[1] != ':') return;
    if (text::EqualIgnoringAsciiCase(target.substr(0, 2), systemDrive)) return;
    check.warnings.push_back({WarningCode::StartupOffSystemDrive, systemDrive, target});
}

// A link file both sections would write, in any of their places, or "".
// A name that leaves no file name writes none.
std::string SharedLinkPath(const SectionCheck& a, const SectionCheck& b)
{
    if (!a.plan.nameGivesFile || !b.plan.nameGivesFile) return {};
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

ConfigRead ReadConfigOnce(const std::string& configPath)
{
    // The ANSI calls take a path of at most 259 characters.
    if (WideLength(configPath) >= MAX_PATH) return {ConfigAccess::PathTooLong, std::nullopt};
    FileRead read = ReadFileOnce(configPath);
    switch (read.openError) {
    case 0: return {ConfigAccess::Readable, std::move(read.bytes)};
    case ERROR_FILENAME_EXCED_RANGE: return {ConfigAccess::PathTooLong, std::nullopt};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return {ConfigAccess::Missing, std::nullopt};
    default: return {ConfigAccess::Unreadable, std::nullopt};
    }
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

ConfigCheck CheckConfig(const std::string& configPath, const std::optional<std::string>& bytes,
                        const WorkProgress& progress)
{
    // The job's own reading of the file, from these bytes: its encoding, and
    // the copy the profile routines read.
    const ConfigFile config(configPath, bytes);
    ConfigCheck result;
    result.configPath = configPath;
    result.encoding = config.Encoding();
    if (!ProgramReads(result.encoding)) result.fileWarnings.push_back({WarningCode::EncodingUnread, {}, {}});
    result.readPath = config.ReadPath();
    if (bytes) CheckMixedEncoding(result, *bytes);
    const TextArray names = ReadSectionNames(config.ReadPath());
    // Relative paths as Restore.exe beside config.ini takes them, from its
    // folder, whatever this process's current folder is.
    const std::string lookFrom = SplitProgramPath(configPath).runDirectory;
    const TextArray drives = FixedDrives();
    const auto probe = [&lookFrom, &drives](const std::string& candidatePath, const std::string& iconPath) {
        return FindCandidateFrom(lookFrom, drives, candidatePath, iconPath);
    };
    const std::string systemDrive = SystemDrive();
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
        CheckStartupDrive(check, systemDrive);
        result.sections.push_back(std::move(check));
        if (progress) progress(i, names.Count());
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
