// The parts of the link-name rule that need no shell: the ".lnk" on a name,
// check's comparison of a link with 名称, and 名称 from a link file's name.
#include "rules/link_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "\x95\x5C" is a two-byte character whose second byte is a backslash.
struct ExtensionCase {
    const char* name;
    std::string plain;
    std::string with;     // WithLinkExtension(plain)
    std::string without;  // WithoutLinkExtension(plain)
};

void PrintTo(const ExtensionCase& c, std::ostream* out) { *out << c.name; }

class LinkExtensionTest : public testing::TestWithParam<ExtensionCase> {};

TEST_P(LinkExtensionTest, AddedUnlessHeldTakenOnlyFromTheEnd)
{
    const ExtensionCase& c = GetParam();
    EXPECT_EQ(WithLinkExtension(c.plain), c.with);
    EXPECT_EQ(WithoutLinkExtension(c.plain), c.without);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LinkExtensionTest,
    testing::Values(ExtensionCase{"plain", "Tool", "Tool.lnk", "Tool"},
                    ExtensionCase{"ends_in_it", "Tool.lnk", "Tool.lnk", "Tool"},
                    ExtensionCase{"any_case", "Tool.LnK", "Tool.LnK", "Tool"},
                    ExtensionCase{"held_inside", "a.lnk.bak", "a.lnk.bak", "a.lnk.bak"},
                    ExtensionCase{"only_the_last_goes", "a.lnk.lnk", "a.lnk.lnk", "a.lnk"},
                    ExtensionCase{"no_dot", "Toollnk", "Toollnk.lnk", "Toollnk"},
                    ExtensionCase{"empty", "", ".lnk", ""}));

TEST(LinkFileNameOf, AfterTheLastBackslashThatIsACharacter)
{
    EXPECT_EQ(LinkFileNameOf("C:\\Desk\\Tool.lnk"), "Tool.lnk");
    EXPECT_EQ(LinkFileNameOf("Tool.lnk"), "Tool.lnk");
    EXPECT_EQ(LinkFileNameOf("C:\\Desk\\\x95\x5C.lnk"), "\x95\x5C.lnk");
    EXPECT_EQ(LinkFileNameOf("C:\\Desk\\"), "");
}

struct KeepsCase {
    const char* name;
    std::string shortcutName;
    std::string linkPath;
    bool keeps;
};

void PrintTo(const KeepsCase& c, std::ostream* out) { *out << c.name; }

class LinkKeepsNameTest : public testing::TestWithParam<KeepsCase> {};

TEST_P(LinkKeepsNameTest, TheNameWithLnkUnlessItEndsInIt)
{
    const KeepsCase& c = GetParam();
    EXPECT_EQ(LinkKeepsName(c.shortcutName, c.linkPath), c.keeps);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LinkKeepsNameTest,
    testing::Values(KeepsCase{"plain", "Tool", "C:\\Desk\\Tool.lnk", true},
                    KeepsCase{"ascii_case", "tool", "C:\\Desk\\TOOL.lnk", true},
                    KeepsCase{"lnk_written", "Tool.LNK", "C:\\Desk\\Tool.lnk", true},
                    KeepsCase{"dot_cost_the_end", "Tool 1.5", "C:\\Desk\\Tool 1.lnk", false},
                    KeepsCase{"folder_cost_the_start", "a\\b", "C:\\Desk\\b.lnk", false},
                    KeepsCase{"two_byte_letters_exact", "\x81\x41", "C:\\Desk\\\x81\x61.lnk", false}));

TEST(NameGivingLinkFile, KeepsLnkOnlyWhenTheNameHoldsADot)
{
    EXPECT_EQ(NameGivingLinkFile("Tool.lnk"), "Tool");
    EXPECT_EQ(NameGivingLinkFile("Tool.LNK"), "Tool");
    EXPECT_EQ(NameGivingLinkFile("Tool 1.5.lnk"), "Tool 1.5.lnk");
    EXPECT_EQ(NameGivingLinkFile("a.b c.lnk"), "a.b c.lnk");
    EXPECT_EQ(NameGivingLinkFile("工具"), "工具");
}

const std::string kFolder = "C:\\users\\me\\Desktop\\";

TEST(LinkStaysInFolder, ANamedFileDirectlyInTheFolder)
{
    for (const char* fileName : {"Tool.lnk", "Tool 1.5.lnk", " a .lnk", "工具\x95\x5C.lnk", "x.lnk.bak", "a"}) {
        EXPECT_TRUE(LinkStaysInFolder(kFolder, kFolder + fileName)) << fileName;
    }
}

TEST(LinkStaysInFolder, NoNameOrOutsideTheFolder)
{
    // What 名称 values such as "", ".", "..", " . ", "..\\/", "n12:" gave.
    for (const char* fileName : {".lnk", "..lnk", " . .lnk", "..\\/.lnk", "..\\.lnk", "n12:.lnk",
                                 "a:b.lnk", "a/b.lnk", "sub\\a.lnk", "", "   "}) {
        EXPECT_FALSE(LinkStaysInFolder(kFolder, kFolder + fileName)) << fileName;
    }
    EXPECT_FALSE(LinkStaysInFolder(kFolder, "C:\\users\\me\\.lnk"));
    EXPECT_FALSE(LinkStaysInFolder(kFolder, "C:\\users\\me\\Desktop2\\a.lnk"));
}

}  // namespace
