#include "config_tool/section_check.h"

#include <windows.h>

#include <array>

#include "base/routine_ids.h"
#include "base/text.h"
#include "base/win_handles.h"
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
            check.warnings.push_back({"fullwidth_equals", line, {}});
        } else if (!IsKnownKey(key)) {
            check.warnings.push_back({"unknown_key", key, {}});
        } else {
            for (const std::string& earlier : seen) {
                if (earlier == key) check.warnings.push_back({"duplicate_key", key, {}});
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
        if (values[i]->size() == kValueBytes - 1) check.warnings.push_back({"value_cut", config_key::kAll[i], {}});
    }
    if (e.Name.empty()) check.warnings.push_back({"missing_name", config_key::kName, {}});

    const std::array<EntryCandidate, 3> candidates = CandidatesOf(e);
    for (int i = 0; i < 3; ++i) {
        const std::string& path = candidates[i].path;
        const std::string& icon = candidates[i].icon;
        if (path.size() > 2 && !IsDrivePath(path)) {
            check.warnings.push_back({"relative_path", config_key::kCandidates[i], path});
        }
        if (HasIconIndex(icon)) {
            check.warnings.push_back({"icon_index", config_key::kIcons[i], icon});
        } else if (!icon.empty() && !IsDrivePath(icon)) {
            check.warnings.push_back({"relative_path", config_key::kIcons[i], icon});
        }
    }
}

// Words of 位置 that name no place, each with the one it likely meant, and
// a Start-menu folder that is not taken.
void CheckPlaces(SectionCheck& check)
{
    for (const std::string& word : check.plan.choice.unknownWords) {
        check.warnings.push_back({"unknown_place", word, NearestPlaceWord(word)});
    }
    if (!check.plan.startMenuFolderPlain) {
        check.warnings.push_back({"start_menu_folder", config_key::kStartMenuFolder,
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
        check.warnings.push_back({"name_changed", config_key::kName, fileName});
    }
}

// A link file both sections would write, in any of their places, or "".
std::string SharedLinkPath(const SectionCheck& a, const SectionCheck& b)
{
    for (const PlacePlan& mine : a.plan.places) {
        for (const PlacePlan& theirs : b.plan.places) {
            if (mine.linkPath.empty()) continue;
            if (text::EqualIgnoringAsciiCase(mine.linkPath, theirs.linkPath)) return mine.linkPath;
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
                sections[i].warnings.push_back({"duplicate_section", sections[j].section, {}});
                break;
            }
            const std::string shared = SharedLinkPath(sections[i], sections[j]);
            if (!shared.empty()) {
                sections[i].warnings.push_back({"duplicate_name", sections[j].section, shared});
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

}  // namespace

ConfigAccess ConfigAccessOf(const std::string& configPath)
{
    UniqueHandle file(::CreateFileA(configPath.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.IsValid()) return ConfigAccess::Readable;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ConfigAccess::Missing
                                                                          : ConfigAccess::Unreadable;
}

bool ProgramReads(ConfigEncoding encoding) { return encoding != ConfigEncoding::Utf16Be; }

ConfigCheck CheckConfig(const std::string& configPath)
{
    // The job's own reading of the file: its encoding, and the copy it reads
    // a UTF-8 file through.
    const ConfigFile config(configPath);
    ConfigCheck result;
    result.configPath = configPath;
    result.encoding = config.Encoding();
    if (!ProgramReads(result.encoding)) result.fileWarnings.push_back({"encoding_unread", {}, {}});
    result.readPath = config.ReadPath();
    const TextArray names = ReadSectionNames(config.ReadPath());
    for (int i = 1; i <= names.Count(); ++i) {
        SectionCheck check;
        check.section = names.At(i, kRoutineCheckConfig);
        check.entry = ReadShortcutEntry(config.ReadPath(), check.section);
        check.plan = PlanSection(check.entry, FindCandidate, PlanUse::Report);
        check.outcome = OutcomeOf(check.plan);
        CheckKeys(check, config.ReadPath());
        CheckValues(check);
        CheckPlaces(check);
        CheckLinkName(check);
        result.sections.push_back(std::move(check));
    }
    CheckAcrossSections(result.sections);
    if (result.sections.empty() && ProgramReads(result.encoding)) {
        result.fileWarnings.push_back({"no_sections", {}, {}});
    }
    return result;
}
