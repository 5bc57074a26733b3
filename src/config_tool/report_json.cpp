#include "config_tool/report_json.h"

#include <algorithm>
#include <vector>

#include "config_tool/json.h"
#include "config_tool/report_encoding.h"

namespace {

std::string WarningCodes(const std::vector<Warning>& warnings)
{
    std::vector<std::string> codes;
    for (const Warning& warning : warnings) codes.emplace_back(WarningJsonCode(warning.code));
    return JsonStringList(codes);
}

std::string PlacesJson(const SectionCheck& section, const PlaceExtra& extra)
{
    std::string json = "[";
    for (std::size_t i = 0; i < section.plan.places.size(); ++i) {
        const PlacePlan& place = section.plan.places[i];
        if (json.size() > 1) json += ", ";
        json += "{\"place\": \"" + std::string(PlaceCode(place.place)) + "\"";
        json += ", \"link\": " + (place.linkPath.empty() ? "null" : JsonText(place.linkPath));
        const ReplacedPlace* replaced = section.ReplacedAt(i);
        const char* outcome = replaced != nullptr ? "replaced" : place.MakesLink() ? "link" : "no_link";
        json += ", \"outcome\": \"" + std::string(outcome) + "\"";
        if (replaced != nullptr) json += ", \"replaced_by\": " + JsonText(replaced->by);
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
        if (warning.code != WarningCode::UnknownKey) continue;
        // A key written twice is one member of the object.
        if (std::find(told.begin(), told.end(), warning.key) != told.end()) continue;
        told.push_back(warning.key);
        if (json.size() > 1) json += ", ";
        json += JsonText(warning.key) + ": " + (warning.detail.empty() ? "null" : JsonText(warning.detail));
    }
    return json + "}";
}

// The characters the code page cannot hold, each with its key and line; ""
// when there are none.
std::string CharactersJson(const std::vector<Warning>& warnings)
{
    std::string json;
    for (const Warning& warning : warnings) {
        if (warning.code != WarningCode::OutsideCodePage) continue;
        json += json.empty() ? "[" : ", ";
        json += "{\"key\": " + JsonText(warning.key) + ", \"line\": " + std::to_string(warning.line) +
                ", \"code_point\": " + JsonText(warning.detail) +
                ", \"character\": " + JsonString(warning.character) + "}";
    }
    return json.empty() ? json : json + "]";
}

std::string IconJsonText(const LinkReadBack& link)
{
    if (link.iconIndex == 0) return WideToUtf8(link.iconPath);
    return WideToUtf8(link.iconPath) + "," + std::to_string(link.iconIndex);
}

// Each path of 参数 that follows the target: as written and as moved.
std::string MovedArgumentsJson(const std::vector<MovedArgumentPath>& moved)
{
    std::string json;
    for (const MovedArgumentPath& path : moved) {
        json += json.empty() ? "[" : ", ";
        json += "{\"from\": " + JsonText(path.from) + ", \"to\": " + JsonText(path.to) + "}";
    }
    return json + "]";
}

}  // namespace

const char* PlaceCode(Place place) { return PlaceRowOf(place).code; }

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

const char* OutcomeCode(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Link: return "link";
    case Outcome::NotFound: return "not_found";
    case Outcome::NoLink: return "no_link";
    }
    return "not_found";
}

const char* WarningJsonCode(WarningCode code)
{
    switch (code) {
    case WarningCode::UnknownKey: return "unknown_key";
    case WarningCode::Wildcard: return "wildcard";
    case WarningCode::OutsideCodePage: return "outside_code_page";
    case WarningCode::FullwidthBrackets: return "fullwidth_brackets";
    case WarningCode::MixedEncoding: return "mixed_encoding";
    case WarningCode::SectionsCut: return "sections_cut";
    case WarningCode::FullwidthEquals: return "fullwidth_equals";
    case WarningCode::DuplicateKey: return "duplicate_key";
    case WarningCode::MissingName: return "missing_name";
    case WarningCode::DuplicateName: return "duplicate_name";
    case WarningCode::DuplicateSection: return "duplicate_section";
    case WarningCode::NameChanged: return "name_changed";
    case WarningCode::IconIndex: return "icon_index";
    case WarningCode::RelativePath: return "relative_path";
    case WarningCode::ValueCut: return "value_cut";
    case WarningCode::EncodingUnread: return "encoding_unread";
    case WarningCode::NoSections: return "no_sections";
    case WarningCode::UnknownPlace: return "unknown_place";
    case WarningCode::StartMenuFolder: return "start_menu_folder";
    case WarningCode::StartMenuStartup: return "start_menu_folder_startup";
    case WarningCode::NoFileName: return "no_file_name";
    case WarningCode::FolderNotWritable: return "folder_not_writable";
    case WarningCode::StartupOffSystemDrive: return "startup_off_system_drive";
    }
    return "";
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

const char* ReasonCode(const PlacePlan& place)
{
    switch (place.outcome) {
    case PlaceOutcome::Link: return "";
    case PlaceOutcome::NotFound: return "not_found";
    case PlaceOutcome::NoFolder: return "no_folder_for_place";
    case PlaceOutcome::FolderBlocked: return "start_menu_folder_blocked";
    case PlaceOutcome::FolderIsLink: return "folder_is_link";
    case PlaceOutcome::NoFileName: return "invalid_name";
    case PlaceOutcome::Refused: return RefusalCode(place.refusal);
    }
    return "";
}

const char* WriterCode(ShortcutWriterKind writer)
{
    switch (writer) {
    case ShortcutWriterKind::ShellObject: return "shell_object";
    case ShortcutWriterKind::ShellLink: return "shell_link";
    }
    return "shell_link";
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

const char* NotMadeCode(NotMadeReason reason)
{
    switch (reason) {
    case NotMadeReason::None: return "";
    case NotMadeReason::Held: return "held";
    case NotMadeReason::OldLinkReadOnly: return "old_link_read_only";
    case NotMadeReason::ReadBackDiffers: return "read_back_differs";
    case NotMadeReason::FolderMissing: return "folder_missing";
    case NotMadeReason::FolderReadOnly: return "folder_read_only";
    case NotMadeReason::Unknown: return "unknown";
    }
    return "unknown";
}

std::string JsonText(const std::string& ansi) { return JsonString(AnsiToUtf8(ansi)); }

std::string SectionJson(const SectionCheck& section, const PlaceExtra& extra, const std::string& sectionExtra)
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
    // Found, the arguments as the link gets them.
    line += ", \"arguments\": " +
            JsonText(found == nullptr ? section.entry.Arguments : section.plan.shortcut.arguments);
    if (!section.plan.movedArguments.empty()) {
        line += ", \"arguments_moved\": " + MovedArgumentsJson(section.plan.movedArguments);
    }
    line += ", \"tried\": " + JsonStringList(tried);
    line += ", \"places\": " + PlacesJson(section, extra);
    line += ", \"warnings\": " + WarningCodes(section.warnings);
    line += ", \"unknown_keys\": " + UnknownKeysJson(section);
    const std::string characters = CharactersJson(section.warnings);
    if (!characters.empty()) line += ", \"outside_code_page\": " + characters;
    if (found != nullptr && !first.MakesLink()) {
        line += ", \"reason\": \"" + std::string(ReasonCode(first)) + "\"";
    }
    return line + sectionExtra + "}";
}

std::string CheckSummaryJsonFields(const CheckReport& report)
{
    const CheckTotals& totals = report.totals;
    const ConfigCheck& config = report.config;
    std::string line = "\"sections\": " + std::to_string(totals.sections);
    line += ", \"links\": " + std::to_string(totals.links);
    line += ", \"replaced\": " + std::to_string(totals.replaced);
    line += ", \"not_found\": " + std::to_string(totals.notFound);
    line += ", \"no_link\": " + std::to_string(totals.noLink);
    line += ", \"warnings\": " + std::to_string(totals.warnings);
    line += ", \"config\": " + JsonText(config.configPath);
    line += ", \"encoding\": \"" + std::string(EncodingCode(config.encoding)) + "\"";
    line += ", \"file_warnings\": " + WarningCodes(config.fileWarnings);
    const std::string characters = CharactersJson(config.fileWarnings);
    if (!characters.empty()) line += ", \"outside_code_page\": " + characters;
    line += ", \"writer\": \"" + std::string(WriterCode(report.writer)) + "\"";
    return line;
}

std::string AccessErrorJson(const CheckReport& report)
{
    std::string line = "{\"error\": \"" + std::string(AccessErrorCode(report.access)) +
                       "\", \"config\": " + JsonText(report.configPath);
    if (report.access == ConfigAccess::Missing) {
        line += ", \"similar\": " + JsonStringList(report.similarNames);
    }
    return line + "}";
}

std::string RunPlaceJsonFields(const PlaceResult& result)
{
    std::string json = std::string(", \"made\": ") + (result.made ? "true" : "false");
    if (result.predicted && !result.made && !result.replaced) {
        json += ", \"not_made_reason\": \"" + std::string(NotMadeCode(result.whyNot)) + "\"";
    }
    if (!result.exists) return json;
    if (!result.readBack.loaded) return json + ", \"read_back\": null";
    const LinkReadBack& link = result.readBack;
    json += ", \"read_back\": {\"target\": " + JsonString(WideToUtf8(link.target));
    json += ", \"arguments\": " + JsonString(WideToUtf8(link.arguments));
    json += ", \"workdir\": " + JsonString(WideToUtf8(link.workingDirectory));
    json += ", \"icon\": " + JsonString(IconJsonText(link)) + "}";
    return json;
}

std::string RunSectionJsonFields(const SectionCheck& section)
{
    std::vector<std::string> codes;
    if (section.LinkGoesElsewhere()) {
        for (const Warning& warning : section.warnings) {
            if (ChangesWhereLinkGoes(warning)) codes.emplace_back(WarningJsonCode(warning.code));
        }
    }
    return codes.empty() ? std::string() : ", \"placed_elsewhere_by\": " + JsonStringList(codes);
}

std::string RunSummaryJson(const RunReport& report)
{
    std::string line = "{\"summary\": {" + CheckSummaryJsonFields(report.prediction);
    line += ", \"made\": " + std::to_string(report.totals.made);
    line += ", \"not_made\": " + std::to_string(report.totals.notMade);
    line += ", \"placed_elsewhere\": " + std::to_string(report.totals.placedElsewhere);
    line += ", \"restore_exit\": " + std::to_string(report.run.exitCode);
    return line + "}}";
}

std::string RunErrorJson(const RunReport& report)
{
    const char* code = "";
    switch (report.run.end) {
    case RunEnd::ConfigUnreadable: return AccessErrorJson(report.prediction);
    case RunEnd::Ended: return {};
    case RunEnd::RestoreMissing: code = "restore_missing"; break;
    case RunEnd::NotStarted: code = "restore_not_started"; break;
    case RunEnd::TimedOut: code = "restore_timeout"; break;
    case RunEnd::Stopped: code = "restore_wait_stopped"; break;
    }
    return "{\"error\": \"" + std::string(code) + "\", \"restore\": " + JsonText(report.restorePath) + "}";
}
