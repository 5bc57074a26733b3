// The JSON of check's and run's reports: codes, section objects, summaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_tool/report_json.h"
#include "report_fixtures.h"

namespace {

using namespace report_fixtures;

// Programs read these codes: each stays the string it has always been.
TEST(WarningJsonCode, EveryCodeKeepsItsString)
{
    // Each enum value paired with the exact JSON string programs read for it.
    const std::vector<std::pair<WarningCode, std::string>> codes = {
        {WarningCode::UnknownKey, "unknown_key"},
        {WarningCode::Wildcard, "wildcard"},
        {WarningCode::OutsideCodePage, "outside_code_page"},
        {WarningCode::FullwidthBrackets, "fullwidth_brackets"},
        {WarningCode::MixedEncoding, "mixed_encoding"},
        {WarningCode::SectionsCut, "sections_cut"},
        {WarningCode::FullwidthEquals, "fullwidth_equals"},
        {WarningCode::DuplicateKey, "duplicate_key"},
        {WarningCode::MissingName, "missing_name"},
        {WarningCode::DuplicateName, "duplicate_name"},
        {WarningCode::DuplicateSection, "duplicate_section"},
        {WarningCode::NameChanged, "name_changed"},
        {WarningCode::IconIndex, "icon_index"},
        {WarningCode::RelativePath, "relative_path"},
        {WarningCode::ValueCut, "value_cut"},
        {WarningCode::EncodingUnread, "encoding_unread"},
        {WarningCode::NoSections, "no_sections"},
        {WarningCode::UnknownPlace, "unknown_place"},
        {WarningCode::StartMenuFolder, "start_menu_folder"},
        {WarningCode::StartMenuStartup, "start_menu_folder_startup"},
        {WarningCode::NoFileName, "no_file_name"},
        {WarningCode::FolderNotWritable, "folder_not_writable"},
        {WarningCode::StartupOffSystemDrive, "startup_off_system_drive"},
    };
    // The list must hold as many rows as the last code's value plus one, so a dropped row fails
    // here before any string is compared.
    ASSERT_EQ(codes.size(), static_cast<std::size_t>(WarningCode::StartupOffSystemDrive) + 1);
    for (const auto& [code, text] : codes) EXPECT_EQ(WarningJsonCode(code), text);
}

TEST(SectionJson, AFoundSectionWithItsPlacesAndWarnings)
{
    // One place makes its link and one is refused: the section's own "link" is the desktop link,
    // and the refused place shows as no_link with its refusal's reason code.
    SectionCheck section = FoundSection(
        "工具", "Tool", kTool,
        {PlaceAt(Place::Desktop, kLink, PlaceOutcome::Link),
         PlaceAt(Place::StartMenu, "C:\\P\\Tool.lnk", PlaceOutcome::Refused, LinkRefusal::OldLinkReadOnly)});
    // Entry and shortcut arguments are set alike, so nothing was moved and no arguments_moved
    // member appears; the embedded quotes come back escaped.
    section.entry.Arguments = section.plan.shortcut.arguments = "-a \"x\"";
    // Every warning adds its code to "warnings", duplicates included, while "unknown_keys" holds
    // each key once, mapped to null without a suggestion or to the suggested key.
    section.warnings = {{WarningCode::UnknownKey, "颜色"},
                        {WarningCode::UnknownKey, "颜色"},   // written twice: one member
                        {WarningCode::UnknownKey, "路径备用1", "路径备用2"},
                        {WarningCode::OutsideCodePage, "名称", "U+00E9", 2, U8(u8"é")}};
    // The callback gets each place's index, and its text is spliced into that place's object, as
    // "i": 0 and "i": 1 show.
    const auto extra = [](std::size_t i) { return ", \"i\": " + std::to_string(i); };

    // The expected text is UTF-8, so the 工具 written as a narrow literal above must appear here in
    // u8 form.
    EXPECT_EQ(SectionJson(section, extra),
              U8(u8R"({"section": "工具", "name": "Tool", "outcome": "link", "link": "C:\\Desk\\Tool.lnk", )"
                 u8R"("candidate": 1, "target": "E:\\Apps\\tool.exe", "workdir": "E:\\Apps\\", "icon": "", )"
                 u8R"("arguments": "-a \"x\"", "tried": ["E:\\Apps\\tool.exe"], "places": [)"
                 u8R"({"place": "desktop", "link": "C:\\Desk\\Tool.lnk", "outcome": "link", "i": 0}, )"
                 u8R"({"place": "start_menu", "link": "C:\\P\\Tool.lnk", "outcome": "no_link", )"
                 u8R"("reason": "old_link_read_only", "i": 1}], )"
                 u8R"("warnings": ["unknown_key", "unknown_key", "unknown_key", "outside_code_page"], )"
                 u8R"("unknown_keys": {"颜色": null, "路径备用1": "路径备用2"}, )"
                 u8R"("outside_code_page": [{"key": "名称", "line": 2, "code_point": "U+00E9", "character": "é"}]})"));
}

TEST(SectionJson, ArgumentsAsWrittenToTheLinkWithThePathsMoved)
{
    SectionCheck section = FoundSection("s", "Tool", kTool, {PlaceAt(Place::Desktop, kLink, PlaceOutcome::Link)});
    // The entry keeps the configured D: path while the shortcut carries it moved to E:, the
    // target's drive.
    section.entry.Arguments = "--d=\"D:\\数据\"";
    section.plan.shortcut.arguments = "--d=\"E:\\数据\"";
    section.plan.movedArguments = {{"D:\\数据", "E:\\数据"}};
    const std::string json = SectionJson(section, {});
    // "arguments" shows what goes into the link, followed by one from/to object per moved path.
    EXPECT_NE(json.find(U8(u8R"("arguments": "--d=\"E:\\数据\"", "arguments_moved": )"
                           u8R"([{"from": "D:\\数据", "to": "E:\\数据"}], )")),
              std::string::npos)
        << json;
}

TEST(ReasonCode, TheRulesOwnReasons)
{
    // Outcomes set by the rules rather than by a LinkRefusal get reason codes of their own;
    // NoFileName is reported as invalid_name.
    EXPECT_STREQ(ReasonCode(PlaceAt(Place::StartMenu, kLink, PlaceOutcome::FolderIsLink)), "folder_is_link");
    EXPECT_STREQ(ReasonCode(PlaceAt(Place::Desktop, kLink, PlaceOutcome::NoFileName)), "invalid_name");
}

TEST(SectionJson, TheFirstPlacesReasonIsTheSections)
{
    // With its only place refused, the section is no_link yet still names that link path, and the
    // place's reason ends the section object.
    const SectionCheck section =
        FoundSection("s", "CON", kTool,
                     {PlaceAt(Place::Desktop, "C:\\Desk\\CON.lnk", PlaceOutcome::Refused, LinkRefusal::DeviceName)});
    const std::string json = SectionJson(section, {});
    EXPECT_NE(json.find(R"("outcome": "no_link", "link": "C:\\Desk\\CON.lnk", "candidate": 1)"), std::string::npos);
    EXPECT_TRUE(json.ends_with(R"(, "reason": "device_name"})")) << json;
}

TEST(SectionJson, AReplacedPlaceNamesTheSectionWhoseLinkStays)
{
    // The later section's desktop link differs from the earlier one only in letter case, so it
    // counts as the same file.
    std::vector<SectionCheck> sections = {
        FoundSection("a", "Tool", kTool,
                     {PlaceAt(Place::Desktop, kLink, PlaceOutcome::Link),
                      PlaceAt(Place::Startup, "C:\\S\\Tool.lnk", PlaceOutcome::Link)}),
        FoundSection("工具", "tool", kTool, {PlaceAt(Place::Desktop, "c:\\desk\\TOOL.lnk", PlaceOutcome::Link)})};
    // Marking needs every section at once, since the place that replaces one can sit in a later
    // section.
    MarkReplacedPlaces(sections);
    const std::string json = SectionJson(sections[0], {});
    // The replaced desktop place names the later section in replaced_by; the startup place of the
    // same section is untouched.
    EXPECT_NE(json.find(U8(u8R"("places": [{"place": "desktop", "link": "C:\\Desk\\Tool.lnk", )"
                           u8R"("outcome": "replaced", "replaced_by": "工具"}, )"
                           u8R"({"place": "startup", "link": "C:\\S\\Tool.lnk", "outcome": "link"}])")),
              std::string::npos)
        << json;
    // The section-level outcome stays link and keeps the desktop path, even though that place was
    // replaced.
    EXPECT_NE(json.find(R"("outcome": "link", "link": "C:\\Desk\\Tool.lnk")"), std::string::npos) << json;
}

TEST(RunSectionJsonFields, TheWarningsThatSentAFoundSectionsLinkElsewhere)
{
    SectionCheck section = FoundSection("a", "Tool", kTool, {PlaceAt(Place::Desktop, kLink, PlaceOutcome::Link)});
    section.warnings = {{WarningCode::UnknownPlace, "启动项", "启动"},
                        {WarningCode::MissingName, "名称"},
                        {WarningCode::StartMenuFolder, "开始菜单文件夹", "a/b"}};
    // Only UnknownPlace and StartMenuFolder are listed, in the warnings' order; MissingName does
    // not appear.
    EXPECT_EQ(RunSectionJsonFields(section), R"(, "placed_elsewhere_by": ["unknown_place", "start_menu_folder"])");
    // Text passed as the third argument is appended last inside the section object.
    EXPECT_TRUE(SectionJson(section, {}, RunSectionJsonFields(section))
                    .ends_with(R"("placed_elsewhere_by": ["unknown_place", "start_menu_folder"]})"));
    section.warnings.erase(section.warnings.begin());
    section.warnings.pop_back();
    // With neither warning left the function returns an empty string, so the member is left out
    // entirely.
    EXPECT_EQ(RunSectionJsonFields(section), "");
}

TEST(SectionJson, ASectionThatFindsNothingTellsWhereItLooked)
{
    // "E:" has only two characters and names nothing, so it adds no tries; the other two are each
    // tried on C: and D:, giving the four entries of "tried".
    const SectionCheck section =
        UnfoundSection("s", {"E:\\a.exe", "E:", "E:\\b.exe"},
                       {PlaceAt(Place::Desktop, "C:\\D\\s.lnk", PlaceOutcome::NotFound),
                        PlaceAt(Place::Startup, "", PlaceOutcome::NotFound)});
    // Everything that needs a found target is null, and a place without a folder gets "link":
    // null.
    EXPECT_EQ(SectionJson(section, {}),
              R"({"section": "s", "name": "s", "outcome": "not_found", "link": null, "candidate": null, )"
              R"("target": null, "workdir": null, "icon": "", "arguments": "", )"
              R"("tried": ["C:\\a.exe", "D:\\a.exe", "C:\\b.exe", "D:\\b.exe"], "places": [)"
              R"({"place": "desktop", "link": "C:\\D\\s.lnk", "outcome": "no_link", "reason": "not_found"}, )"
              R"({"place": "startup", "link": null, "outcome": "no_link", "reason": "not_found"}], )"
              R"("warnings": [], "unknown_keys": {}})");
}

// Of the totals only 4 is distinct, and it shows the last value is printed as replaced, right
// after links.
CheckReport SummedReport()
{
    CheckReport report;
    report.configPath = "D:\\配置\\config.ini";
    report.config.configPath = report.configPath;
    report.config.encoding = ConfigEncoding::Utf8Bom;
    report.config.fileWarnings = {{WarningCode::MixedEncoding, "GBK", "3"},
                                  {WarningCode::OutsideCodePage, "", "U+00E9", 1, U8(u8"é")}};
    report.totals = {2, 1, 1, 0, 3, 0, 4};
    report.writer = ShortcutWriterKind::ShellLink;
    return report;
}

// Shared by both expectations below: the run summary repeats the check's fields before its own.
constexpr char8_t kSummedFields[] =
    u8R"("sections": 2, "links": 1, "replaced": 4, "not_found": 1, "no_link": 0, "warnings": 3, )"
    u8R"("config": "D:\\配置\\config.ini", "encoding": "utf-8-bom", )"
    u8R"("file_warnings": ["mixed_encoding", "outside_code_page"], )"
    u8R"("outside_code_page": [{"key": "", "line": 1, "code_point": "U+00E9", "character": "é"}], )"
    u8R"("writer": "shell_link")";

TEST(SummaryJson, CheckFieldsThenWhatTheRunMade)
{
    EXPECT_EQ(CheckSummaryJsonFields(SummedReport()), U8(kSummedFields));

    // Run totals {2, 1, 1, 0, 4, 3} print as made 2, not_made 1 and placed_elsewhere 3, with the
    // exit code as restore_exit.
    RunReport run;
    run.prediction = SummedReport();
    run.run.end = RunEnd::Ended;
    run.run.exitCode = -1;
    run.totals = {2, 1, 1, 0, 4, 3};
    EXPECT_EQ(RunSummaryJson(run), "{\"summary\": {" + U8(kSummedFields) +
                                       ", \"made\": 2, \"not_made\": 1, \"placed_elsewhere\": 3, \"restore_exit\": -1}}");
}

TEST(ErrorJson, ConfigAndRestoreThatCannotServe)
{
    CheckReport missing;
    missing.configPath = "D:\\配置\\config.ini";
    missing.access = ConfigAccess::Missing;
    missing.similarNames = {"config.txt"};
    EXPECT_EQ(AccessErrorJson(missing),
              U8(u8R"({"error": "config_missing", "config": "D:\\配置\\config.ini", "similar": ["config.txt"]})"));
    // tooLong copies missing, similar names included, yet its JSON has no "similar", so that
    // member belongs to Missing only.
    CheckReport tooLong = missing;
    tooLong.access = ConfigAccess::PathTooLong;
    EXPECT_EQ(AccessErrorJson(tooLong),
              U8(u8R"({"error": "config_path_too_long", "config": "D:\\配置\\config.ini"})"));

    RunReport run;
    run.restorePath = "D:\\工具\\Restore.exe";
    run.prediction = missing;
    // Restore failures name Restore.exe's path, ConfigUnreadable falls back to the prediction's
    // access error, and Ended gives an empty string.
    const std::vector<std::pair<RunEnd, std::string>> cases = {
        {RunEnd::RestoreMissing, U8(u8R"({"error": "restore_missing", "restore": "D:\\工具\\Restore.exe"})")},
        {RunEnd::NotStarted, U8(u8R"({"error": "restore_not_started", "restore": "D:\\工具\\Restore.exe"})")},
        {RunEnd::TimedOut, U8(u8R"({"error": "restore_timeout", "restore": "D:\\工具\\Restore.exe"})")},
        {RunEnd::ConfigUnreadable, AccessErrorJson(missing)},
        {RunEnd::Ended, ""},
    };
    for (const auto& [end, json] : cases) {
        run.run.end = end;
        EXPECT_EQ(RunErrorJson(run), json);
    }
}

TEST(RunPlaceJsonFields, MadeOrWhyNotAndWhatReadsBack)
{
    // Icon index 3 is shown as ",3" after the icon path; plainIcon sets it to 0, which leaves the
    // icon path bare.
    LinkReadBack link{true, L"E:\\工具\\a.exe", L"-a", L"E:\\工具\\", L"E:\\工具\\a.dll", 3};
    PlaceResult made;
    made.predicted = made.exists = made.writtenThisRun = made.made = true;
    made.readBack = link;
    PlaceResult plainIcon = made;
    plainIcon.readBack.iconIndex = 0;
    PlaceResult missing;
    missing.predicted = true;
    missing.whyNot = NotMadeReason::FolderMissing;
    PlaceResult held = missing;
    held.exists = true;
    held.whyNot = NotMadeReason::Held;
    PlaceResult notPredicted;
    PlaceResult replaced = made;
    replaced.made = false;
    replaced.replaced = true;
    // A place whose link does not exist gets no read_back member, while held, whose link exists
    // but was not loaded, gets read_back null.
    const std::vector<std::pair<PlaceResult, std::string>> cases = {
        {made, U8(u8R"(, "made": true, "read_back": {"target": "E:\\工具\\a.exe", "arguments": "-a", )"
                  u8R"("workdir": "E:\\工具\\", "icon": "E:\\工具\\a.dll,3"})")},
        {plainIcon, U8(u8R"(, "made": true, "read_back": {"target": "E:\\工具\\a.exe", "arguments": "-a", )"
                       u8R"("workdir": "E:\\工具\\", "icon": "E:\\工具\\a.dll"})")},
        {missing, R"(, "made": false, "not_made_reason": "folder_missing")"},
        {held, R"(, "made": false, "not_made_reason": "held", "read_back": null)"},
        {notPredicted, R"(, "made": false)"},
        // What reads back is the later place's link; no reason, for nothing failed.
        {replaced, U8(u8R"(, "made": false, "read_back": {"target": "E:\\工具\\a.exe", "arguments": "-a", )"
                      u8R"("workdir": "E:\\工具\\", "icon": "E:\\工具\\a.dll,3"})")},
    };
    for (const auto& [result, json] : cases) EXPECT_EQ(RunPlaceJsonFields(result), json);
}

}  // namespace
