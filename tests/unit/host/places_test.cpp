// Reading 位置 and 开始菜单文件夹 from their values.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "rules/places.h"

namespace {

// Short aliases keep the expected lists below readable; {D, S, U} is also the fixed order every
// expected result is written in, whatever order the words come in.
constexpr Place D = Place::Desktop;
constexpr Place S = Place::StartMenu;
constexpr Place U = Place::Startup;

// One parse case: the raw value, the places expected in fixed order, and the words ParsePlaces did
// not recognize, each listed once in the order first seen.
struct PlacesCase {
    const char* name;
    std::string value;
    std::vector<Place> places;
    std::vector<std::string> unknown;
};

// gtest finds this PrintTo overload by argument-dependent lookup, so a failing case is reported by
// its name instead of a byte dump of the struct.
void PrintTo(const PlacesCase& c, std::ostream* out) { *out << c.name; }

class ParsePlacesTest : public testing::TestWithParam<PlacesCase> {};

TEST_P(ParsePlacesTest, NamesThePlacesInTheirFixedOrder)
{
    const PlacesCase& c = GetParam();
    // Both outputs are compared, so a known word wrongly left among the unknown words, or an
    // unknown word silently dropped, fails the case.
    const PlaceChoice choice = ParsePlaces(c.value);
    EXPECT_EQ(choice.places, c.places);
    EXPECT_EQ(choice.unknownWords, c.unknown);
}

// When no known word is left (empty value, blanks only, or unknown words only) the expected result
// is the desktop alone. A lone lead byte at the end stays an unknown word of its own and does not
// swallow the 启动 before it.
INSTANTIATE_TEST_SUITE_P(
    Words, ParsePlacesTest,
    testing::Values(
        PlacesCase{"empty_is_the_desktop", "", {D}, {}},
        PlacesCase{"blanks_only", " \t　", {D}, {}},
        PlacesCase{"one", "启动", {U}, {}},
        PlacesCase{"all_reordered", "启动,开始菜单,桌面", {D, S, U}, {}},
        PlacesCase{"every_separator", "桌面，开始菜单、启动;桌面；启动+开始菜单|桌面 启动\t开始菜单　桌面",
                   {D, S, U}, {}},
        PlacesCase{"twice_counts_once", "开始菜单,开始菜单", {S}, {}},
        PlacesCase{"doubled_and_outer_separators", ",,开始菜单,,，", {S}, {}},
        PlacesCase{"unknown_kept_once_in_order", "桌面,开始,startup,开始", {D}, {"开始", "startup"}},
        PlacesCase{"only_unknown_is_the_desktop", "任务栏", {D}, {"任务栏"}},
        PlacesCase{"word_glued_to_another", "桌面开始菜单", {D}, {"桌面开始菜单"}},
        // "\x81\x7C" is one character whose second byte is "|": no separator.
        PlacesCase{"trail_byte_is_no_separator", "\x81\x7C" "启动", {D}, {"\x81\x7C" "启动"}},
        PlacesCase{"lead_byte_at_the_end", "启动,\x81", {U}, {"\x81"}}));

// Every place's word reads back as that place alone, and no two places
// share a word, a code, a name or a folder.
TEST(PlaceTable, EachRowRoundTripsAndStandsApart)
{
    // One set per text column, indexed in the order of the inner loop's four texts, so a duplicate
    // is caught only against the same column of the other rows.
    std::set<std::string> texts[4];
    std::set<int> folders;
    for (Place place : kPlaceOrder) {
        const PlaceRow& row = PlaceRowOf(place);
        EXPECT_EQ(row.place, place);
        // Parsing a row's own word must give exactly that place and no leftovers, which ties the
        // table's words to ParsePlaces.
        const PlaceChoice choice = ParsePlaces(row.word);
        EXPECT_EQ(choice.places, std::vector<Place>{place}) << row.code;
        EXPECT_TRUE(choice.unknownWords.empty()) << row.code;
        EXPECT_STREQ(PlaceWord(place), row.word);
        // A word that already matches exactly must be its own nearest word.
        EXPECT_STREQ(NearestPlaceWord(row.word), row.word);
        std::size_t i = 0;
        for (const char* text : {row.word, row.code, row.name, row.folderName}) {
            // insert().second is false when another row already put the same text in this column.
            EXPECT_TRUE(texts[i++].insert(text).second) << text;
        }
        // The csidl numbers must differ too, so no two places resolve to the same shell folder.
        EXPECT_TRUE(folders.insert(row.csidl).second) << row.code;
    }
}

TEST(NearestPlaceWord, TakesTheFewestCharactersChanged)
{
    // The first four cases each differ from their expected word only by characters added or
    // removed at its end.
    EXPECT_STREQ(NearestPlaceWord("开始"), "开始菜单");
    EXPECT_STREQ(NearestPlaceWord("开始菜单栏"), "开始菜单");
    EXPECT_STREQ(NearestPlaceWord("启动项"), "启动");
    EXPECT_STREQ(NearestPlaceWord("桌"), "桌面");
    // A two-byte character counts as one: "启x" is one change from 启动.
    EXPECT_STREQ(NearestPlaceWord("启x"), "启动");
    // Nothing alike: the first place in order.
    EXPECT_STREQ(NearestPlaceWord("xy"), "桌面");
}

// An expected nullopt means the value is refused; an empty string means the value names the start
// menu's programs folder itself.
struct FolderCase {
    const char* name;
    std::string value;
    std::optional<std::string> folder;
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class StartMenuFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(StartMenuFolderTest, TakesOnlyAPlainRelativeFolder)
{
    const FolderCase& c = GetParam();
    // Accepted values come back normalized: slashes turned into backslashes, one leading and one
    // trailing separator dropped.
    EXPECT_EQ(StartMenuFolderOf(c.value), c.folder);
}

// 256 letters, one more than the 255 that the longest_part case accepts, so part_too_long sits
// just past the limit.
const std::string kLongPart(256, 'a');

// Refused here: drives and colons, two leading separators, empty parts from doubled separators,
// "." and ".." parts, parts ending in a blank or dot, wildcards, quotes, control characters and
// device names even with an extension. A leading blank, dots inside a name and console or COM10
// pass.
INSTANTIATE_TEST_SUITE_P(
    Folders, StartMenuFolderTest,
    testing::Values(
        FolderCase{"empty_is_programs_itself", "", ""},
        FolderCase{"one", "便携软件", "便携软件"},
        FolderCase{"nested", "便携软件\\工具", "便携软件\\工具"},
        FolderCase{"trailing_backslash", "便携软件\\工具\\", "便携软件\\工具"},
        FolderCase{"dots_inside_a_name", "v1.2\\a..b", "v1.2\\a..b"},
        // "\x95\x5C" ends in a backslash byte but is one character.
        FolderCase{"trail_5c_character", "\x95\x5C" "\\x", "\x95\x5C" "\\x"},
        FolderCase{"longest_part", std::string(255, 'a'), std::string(255, 'a')},
        FolderCase{"drive", "D:\\便携软件", std::nullopt},
        FolderCase{"colon", "a:b", std::nullopt},
        FolderCase{"one_leading_backslash_dropped", "\\便携软件\\工具", "便携软件\\工具"},
        FolderCase{"two_leading_backslashes", "\\\\便携软件", std::nullopt},
        FolderCase{"unc", "\\\\server\\share", std::nullopt},
        FolderCase{"doubled_backslash", "便携软件\\\\工具", std::nullopt},
        FolderCase{"backslash_alone_is_programs", "\\", ""},
        FolderCase{"two_backslashes_alone", "\\\\", std::nullopt},
        FolderCase{"dot_part", "便携软件\\.\\工具", std::nullopt},
        FolderCase{"dot_dot_part", "..\\外面", std::nullopt},
        FolderCase{"dot_dot_at_the_end", "便携软件\\..", std::nullopt},
        FolderCase{"slash_is_a_backslash", "便携软件/工具/", "便携软件\\工具"},
        FolderCase{"leading_slash_dropped", "/便携软件", "便携软件"},
        FolderCase{"mixed_slashes_doubled", "便携软件/\\工具", std::nullopt},
        FolderCase{"trail_blank", "工具 \\图像", std::nullopt},
        FolderCase{"trail_dots", "工具..\\图像", std::nullopt},
        FolderCase{"trail_dot_last_part", "工具\\图像.", std::nullopt},
        FolderCase{"trail_blank_last_part", "工具\\图像 \\", std::nullopt},
        FolderCase{"dots_only", "...", std::nullopt},
        FolderCase{"leading_blank_kept", " 工具", " 工具"},
        FolderCase{"wildcard", "工具*", std::nullopt},
        FolderCase{"quote", "\"工具\"", std::nullopt},
        FolderCase{"control_character", "a\tb", std::nullopt},
        FolderCase{"device_name", "工具\\con", std::nullopt},
        FolderCase{"device_with_extension", "LPT1.txt", std::nullopt},
        FolderCase{"device_like_name", "console\\COM10", "console\\COM10"},
        FolderCase{"part_too_long", "a\\" + kLongPart, std::nullopt}));

TEST(NamesStartupFolder, TheStartupFolderOrInsideItInAnyLetterCase)
{
    // Only the first part is compared, ignoring letter case; a deeper StartUp, StartUp2, Start, 启动
    // and the empty value are all rejected.
    for (const char* folder : {"StartUp", "startup", "STARTUP\\便携软件"}) {
        EXPECT_TRUE(NamesStartupFolder(folder)) << folder;
    }
    for (const char* folder : {"", "便携软件\\StartUp", "StartUp2", "Start", "启动"}) {
        EXPECT_FALSE(NamesStartupFolder(folder)) << folder;
    }
}

}  // namespace
