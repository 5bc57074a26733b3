// Which places' links a later place writes again, and which warnings send a
// link elsewhere than config.ini says.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "config_tool/section_check.h"
#include "report_fixtures.h"

namespace {

using namespace report_fixtures;

// Builds a found section using the header for both of FoundSection's first two arguments and
// writing the given places.
SectionCheck LinkedAt(const std::string& header, std::vector<PlacePlan> places)
{
    return FoundSection(header, header, kTool, std::move(places));
}

// A Refused outcome gets the NoWorkingFolder reason and every other outcome gets none, so callers
// pass only a path and an outcome.
PlacePlan Desk(const std::string& link, PlaceOutcome outcome = PlaceOutcome::Link)
{
    return PlaceAt(Place::Desktop, link, outcome,
                   outcome == PlaceOutcome::Refused ? LinkRefusal::NoWorkingFolder : LinkRefusal::None);
}

// (section index, place index, replaced by, by the same section, by place)
using Mark = std::tuple<std::size_t, std::size_t, std::string, bool, Place>;

// Flattens every section's replaced list into tuples, in section order and then list order, so one
// EXPECT_EQ compares all marks.
std::vector<Mark> MarksOf(const std::vector<SectionCheck>& sections)
{
    std::vector<Mark> marks;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        for (const ReplacedPlace& r : sections[s].replaced) {
            marks.emplace_back(s, r.place, r.by, r.bySameSection, r.byPlace);
        }
    }
    return marks;
}

TEST(MarkReplacedPlaces, TheLastWriterOfALinkFileKeepsIt)
{
    // Only the "two places of one section" case writes another link to this path; in "a later
    // section" the Startup place stays unmarked.
    const std::string startUp = "C:\\P\\StartUp\\a.lnk";
    struct Case {
        const char* name;
        std::vector<SectionCheck> sections;
        std::vector<Mark> marks;
    };
    // Paths are compared ignoring case for ASCII, full-width and Cyrillic letters, as the three
    // case rows show.
    const std::vector<Case> cases = {
        {"different files", {LinkedAt("a", {Desk("C:\\D\\a.lnk")}), LinkedAt("b", {Desk("C:\\D\\b.lnk")})}, {}},
        {"a later section",
         {LinkedAt("a", {Desk("C:\\D\\x.lnk"), PlaceAt(Place::Startup, startUp, PlaceOutcome::Link)}),
          LinkedAt("b", {Desk("C:\\D\\x.lnk")})},
         {{0, 0, "b", false, Place::Desktop}}},
        // Every earlier writer names the one whose link stays.
        {"three writers",
         {LinkedAt("a", {Desk("C:\\D\\x.lnk")}), LinkedAt("b", {Desk("C:\\D\\x.lnk")}),
          LinkedAt("c", {Desk("C:\\D\\x.lnk")})},
         {{0, 0, "c", false, Place::Desktop}, {1, 0, "c", false, Place::Desktop}}},
        {"one header twice",
         {LinkedAt("截图", {Desk("C:\\D\\截图.lnk")}), LinkedAt("截图", {Desk("C:\\D\\截图.lnk")})},
         {{0, 0, "截图", false, Place::Desktop}}},
        {"ASCII case", {LinkedAt("a", {Desk("C:\\D\\Tool.lnk")}), LinkedAt("b", {Desk("c:\\d\\TOOL.LNK")})},
         {{0, 0, "b", false, Place::Desktop}}},
        {"full-width case", {LinkedAt("a", {Desk("C:\\D\\Ｔｏｏｌ.lnk")}), LinkedAt("b", {Desk("C:\\D\\ｔＯｏＬ.lnk")})},
         {{0, 0, "b", false, Place::Desktop}}},
        {"Cyrillic case", {LinkedAt("a", {Desk("C:\\D\\Дом.lnk")}), LinkedAt("b", {Desk("C:\\D\\дОМ.lnk")})},
         {{0, 0, "b", false, Place::Desktop}}},
        // The Start menu's folder named StartUp is the Startup folder.
        {"two places of one section",
         {LinkedAt("a", {PlaceAt(Place::StartMenu, startUp, PlaceOutcome::Link),
                         PlaceAt(Place::Startup, "c:\\p\\startup\\A.lnk", PlaceOutcome::Link)})},
         {{0, 0, "a", true, Place::Startup}}},
        // Only a link written replaces one, and only a link written is replaced.
        {"later refused", {LinkedAt("a", {Desk("C:\\D\\x.lnk")}), LinkedAt("b", {Desk("C:\\D\\x.lnk", PlaceOutcome::Refused)})},
         {}},
        {"later not found",
         {LinkedAt("a", {Desk("C:\\D\\x.lnk")}),
          UnfoundSection("b", {"E:\\b.exe"}, {PlaceAt(Place::Desktop, "C:\\D\\x.lnk", PlaceOutcome::NotFound)})},
         {}},
        {"earlier refused", {LinkedAt("a", {Desk("C:\\D\\x.lnk", PlaceOutcome::Refused)}), LinkedAt("b", {Desk("C:\\D\\x.lnk")})},
         {}},
    };
    // Each case is taken by copy because MarkReplacedPlaces changes the sections and the table is
    // const.
    for (Case c : cases) {
        MarkReplacedPlaces(c.sections);
        EXPECT_EQ(MarksOf(c.sections), c.marks) << c.name;
    }
}

// Only UnknownPlace and StartMenuFolder send a link elsewhere, and only for a section whose
// program was found.
TEST(LinkGoesElsewhere, OnlyPlaceWarningsOfAFoundSection)
{
    struct Case {
        WarningCode code;
        bool elsewhere;
    };
    const std::vector<Case> cases = {
        {WarningCode::UnknownPlace, true},   {WarningCode::StartMenuFolder, true},
        {WarningCode::NameChanged, false},   {WarningCode::DuplicateName, false},
        {WarningCode::UnknownKey, false},    {WarningCode::FullwidthEquals, false},
    };
    for (const Case& c : cases) {
        SectionCheck found = LinkedAt("a", {Desk(kLink)});
        // The MissingName warning is added before each code to show that an unrelated warning
        // never makes the answer true.
        found.warnings = {{WarningCode::MissingName, "名称"}, {c.code, "k", "d"}};
        EXPECT_EQ(found.LinkGoesElsewhere(), c.elsewhere) << static_cast<int>(c.code);
        SectionCheck unfound = UnfoundSection("a", {"E:\\a.exe"}, {Desk(kLink, PlaceOutcome::NotFound)});
        unfound.warnings = found.warnings;
        EXPECT_FALSE(unfound.LinkGoesElsewhere()) << static_cast<int>(c.code);
    }
}

}  // namespace
