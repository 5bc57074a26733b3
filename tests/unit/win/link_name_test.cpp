// The link-name rule where it splits names as the shell does: the link path
// in each place's folder, and 名称 given back for a link file.
#include "rules/link_name.h"

#include <gtest/gtest.h>

#include <string>

#include "base/shell_path.h"
#include "base/text.h"

namespace {

// "\x95\x5C" is a two-byte character whose second byte is a backslash.
struct NameCase {
    const char* name;
    std::string path;
    std::string expected;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class FileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameTest, LastComponentAsTheShellSplitsItWithoutItsExtension)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(FileNameWithoutExtension(c.path), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameTest,
    testing::Values(
        NameCase{"plain", "C:\\Desk\\Tool", "Tool"},
        NameCase{"extension_goes", "C:\\Desk\\Tool.exe", "Tool"},
        NameCase{"last_dot_only", "C:\\Desk\\Tool 1.5", "Tool 1"},
        NameCase{"blank_after_dot_is_no_extension", "C:\\Desk\\a.b c", "a.b c"},
        NameCase{"forward_slash_splits", "C:\\Desk\\sub/Tool", "Tool"},
        NameCase{"parent_steps", "C:\\Desk\\..\\..\\Tool", "Tool"},
        NameCase{"trailing_backslash", "C:\\Desk\\Tool\\", ""},
        NameCase{"trail_byte_is_not_a_backslash", "C:\\Desk\\\x95\x5C", "\x95\x5C"},
        NameCase{"lnk_goes_as_an_extension", "C:\\Desk\\Tool.lnk", "Tool"}));

TEST(ShellFileName, KeepsTheExtension)
{
    EXPECT_EQ(ShellFileName("C:\\Desk\\Tool.exe"), "Tool.exe");
    EXPECT_EQ(ShellFileName("C:\\Desk\\Tool\\"), "Tool\\");
    EXPECT_EQ(ShellFileName(""), "");
}

TEST(FileExtension, WithItsDotOrEmpty)
{
    EXPECT_EQ(FileExtension("C:\\Apps\\tool.exe"), ".exe");
    EXPECT_EQ(FileExtension("C:\\Apps.d\\tool"), "");
    EXPECT_EQ(FileExtension("C:\\Apps\\Tool 1.5"), ".5");
    EXPECT_EQ(FileExtension(""), "");
}

struct LinkCase {
    const char* name;
    std::string shortcutName;
    std::string fileName;
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class LinkPathInTest : public testing::TestWithParam<LinkCase> {};

const std::string kFolders[] = {"C:\\users\\me\\Desktop\\",
                                "C:\\users\\me\\Start Menu\\Programs\\便携软件\\工具\\"};

// Whichever folder the link goes into, 名称 gives the same file name.
TEST_P(LinkPathInTest, TheNamesLastComponentWithoutItsExtension)
{
    const LinkCase& c = GetParam();
    for (const std::string& folder : kFolders) {
        EXPECT_EQ(LinkPathIn(folder, c.shortcutName), folder + c.fileName) << folder;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, LinkPathInTest,
    testing::Values(LinkCase{"plain", "Tool", "Tool.lnk"},
                    LinkCase{"last_dot_goes", "Tool 1.5", "Tool 1.lnk"},
                    LinkCase{"lnk_kept", "Foo 2.0.lnk", "Foo 2.0.lnk"},
                    LinkCase{"capital_lnk_is_an_extension", "Tool.LNK", "Tool.lnk"},
                    LinkCase{"folder_in_the_name_goes", "a\\b", "b.lnk"},
                    LinkCase{"slash_too", "a/b", "b.lnk"},
                    LinkCase{"trail_5c", "工具\x95\x5C", "工具\x95\x5C.lnk"},
                    LinkCase{"empty", "", ".lnk"}));

// Capture writes the 名称 that gives back the link it read: the job makes a
// link of that name, and check finds the name kept.
TEST(NameGivingLinkFile, GivesBackTheLinkFileItCameFrom)
{
    for (const std::string fileName :
         {"Tool.lnk", "Tool 1.5.lnk", "a.b c.lnk", "Foo 2.0.lnk", "工具.lnk", "Tool.LNK"}) {
        const std::string name = NameGivingLinkFile(fileName);
        for (const std::string& folder : kFolders) {
            const std::string linkPath = LinkPathIn(folder, name);
            // Capture holds the two alike, ASCII letters in either case.
            EXPECT_TRUE(text::EqualIgnoringAsciiCase(linkPath, folder + fileName))
                << fileName << " -> " << name << " -> " << linkPath;
            EXPECT_TRUE(LinkKeepsName(name, linkPath)) << fileName;
        }
    }
}

}  // namespace
