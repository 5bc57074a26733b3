// The link path of a section's shortcut in each place's folder.
#include "rules/place_folder.h"

#include <gtest/gtest.h>

#include <string>

#include "base/process_state.h"

namespace {

struct LinkCase {
    const char* name;
    std::string shortcutName;
    std::string fileName;
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class ShortcutLinkPathTest : public testing::TestWithParam<LinkCase> {};

// Whichever folder the link goes into, and whether or not any lookup of the
// desktop would have worked, 名称 gives the same file name.
TEST_P(ShortcutLinkPathTest, TheNamesLastComponentWithoutItsExtension)
{
    const LinkCase& c = GetParam();
    for (const std::string folder :
         {"C:\\users\\me\\Desktop\\", "C:\\users\\me\\Start Menu\\Programs\\便携软件\\工具\\"}) {
        EXPECT_EQ(ShortcutLinkPath(folder, c.shortcutName), folder + c.fileName) << folder;
    }
}

// "\x95\x5C" is a two-byte character whose second byte is a backslash.
INSTANTIATE_TEST_SUITE_P(
    Names, ShortcutLinkPathTest,
    testing::Values(LinkCase{"plain", "Tool", "Tool.lnk"},
                    LinkCase{"last_dot_goes", "Tool 1.5", "Tool 1.lnk"},
                    LinkCase{"lnk_kept", "Foo 2.0.lnk", "Foo 2.0.lnk"},
                    LinkCase{"capital_lnk_is_an_extension", "Tool.LNK", "Tool.lnk"},
                    LinkCase{"folder_in_the_name_goes", "a\\b", "b.lnk"},
                    LinkCase{"slash_too", "a/b", "b.lnk"},
                    LinkCase{"trail_5c", "工具\x95\x5C", "工具\x95\x5C.lnk"},
                    LinkCase{"empty", "", ".lnk"}));

TEST(PlaceFolder, EachPlaceHasItsOwnFolderWithOneTrailingBackslash)
{
    InitTextCodePage();
    const std::string desktop = PlaceFolder(Place::Desktop);
    const std::string programs = PlaceFolder(Place::StartMenu);
    const std::string startup = PlaceFolder(Place::Startup);
    for (const std::string& folder : {desktop, programs, startup}) {
        ASSERT_GE(folder.size(), 4u);
        EXPECT_EQ(folder.back(), '\\');
        EXPECT_NE(folder[folder.size() - 2], '\\');
    }
    EXPECT_NE(desktop, programs);
    // Startup lies inside the user's Programs folder.
    EXPECT_EQ(startup.rfind(programs, 0), 0u);
    EXPECT_GT(startup.size(), programs.size());
}

}  // namespace
