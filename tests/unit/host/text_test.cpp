/*
 * Tests text helpers that treat strings as double-byte text, where a lead byte joins with the next
 * byte into one character. Find, ReplaceAll, SplitParts, FindLast and EndsWithCharacter all step
 * through characters, so a byte that matches only as the second byte of a character is never
 * found, split at or replaced. A lead byte at the very end counts as a character of its own. The
 * case-folding helpers fold ASCII letters only, and EscapeControlBytes writes control bytes as
 * \xHH while leaving bytes of 0x80 and above untouched.
 */
#include "base/text.h"

#include <gtest/gtest.h>

namespace {

// Expected position for a search that finds nothing.
constexpr auto npos = std::string_view::npos;

// "\xD6\xD0" is 中; "\x95\x5C" is a two-byte character whose second byte is a
// backslash; "\xB0\x41" one whose second byte is 'A'.
struct FindCase {
    const char* name;
    std::string haystack;
    std::string needle;
    // Exact compares bytes as they are; IgnoreAscii folds only ASCII letters that begin a
    // character.
    text::Case rule;
    std::size_t expected;
};

// Prints only the case's name, so a failing instance is reported by name instead of a byte dump.
void PrintTo(const FindCase& c, std::ostream* out) { *out << c.name; }

class FindTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindTest, FindsOnlyOnCharacterBoundaries)
{
    const FindCase& c = GetParam();
    EXPECT_EQ(text::Find(c.haystack, c.needle, 0, c.rule), c.expected);
}

// Notable rows: an empty needle finds nothing rather than matching at 0, and "\xD6" alone is not
// found inside "\xD6\xD0" because there it begins a whole character.
INSTANTIATE_TEST_SUITE_P(
    Text, FindTest,
    testing::Values(
        FindCase{"plain", "D:\\Apps\\tool.exe", ".exe", text::Case::Exact, 12},
        FindCase{"case_counts", "TOOL.EXE", ".exe", text::Case::Exact, npos},
        FindCase{"case_folded", "Tool.LnK", ".lnk", text::Case::IgnoreAscii, 4},
        FindCase{"trail_backslash_not_matched", "\x95\x5C" "a", "\\", text::Case::Exact, npos},
        FindCase{"backslash_after_character", "\x95\x5C\\a", "\\", text::Case::Exact, 2},
        FindCase{"trail_letter_not_folded", "\xB0\x41", "a", text::Case::IgnoreAscii, npos},
        FindCase{"whole_character", "a\xD6\xD0" "b", "\xD6\xD0", text::Case::Exact, 1},
        FindCase{"lead_byte_at_end", "ab\xD6", "\xD6", text::Case::Exact, 2},
        FindCase{"needle_cannot_take_half_a_character", "\xD6\xD0", "\xD6", text::Case::Exact, npos},
        FindCase{"empty_needle", "abc", "", text::Case::Exact, npos},
        FindCase{"empty_haystack", "", "a", text::Case::Exact, npos},
        FindCase{"needle_longer", "ab", "abc", text::Case::Exact, npos}),
    [](const auto& info) { return std::string(info.param.name); });

// Starting at 2 skips the dot at 1 and finds the one at 3.
TEST(Text, FindFromSkipsEarlierMatchesButKeepsBoundaries)
{
    EXPECT_EQ(text::Find("a.b.c", ".", 2), 3u);
    // Position 1 is the second byte of a character: a search from there must
    // not start inside it.
    EXPECT_EQ(text::Find("\x95\x5C\\", "\\", 1), 2u);
}

// "aaaa" with "aa" gives "bb": each match is consumed before searching on, so matches never
// overlap, and an empty needle leaves the text as it is.
TEST(Text, ReplaceAllGoesLeftToRightWithoutOverlap)
{
    EXPECT_EQ(text::ReplaceAll("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(text::ReplaceAll("a.exe.log\\b.exe.log", ".exe.log", "_1.log"), "a_1.log\\b_1.log");
    EXPECT_EQ(text::ReplaceAll("x\x95\x5Cy\\", "\\", "/"), "x\x95\x5Cy/");
    EXPECT_EQ(text::ReplaceAll("X.LNK", ".lnk", "", text::Case::IgnoreAscii), "X");
    EXPECT_EQ(text::ReplaceAll("abc", "", "z"), "abc");
    // A lead byte at the very end is copied, never read past.
    EXPECT_EQ(text::ReplaceAll("ab\xD6", "b", "c"), "ac\xD6");
}

struct SplitCase {
    const char* name;
    std::string input;
    std::vector<std::string> parts;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, SplitsAtEverySeparatorOutsideCharacters)
{
    EXPECT_EQ(text::SplitParts(GetParam().input, '\\'), GetParam().parts);
}

// An empty part after the last separator is dropped, but leading and doubled separators keep
// theirs, so a lone "\\" gives one empty part and empty input gives none.
INSTANTIATE_TEST_SUITE_P(
    Text, SplitTest,
    testing::Values(
        SplitCase{"path", "D:\\Apps\\tool.exe", {"D:", "Apps", "tool.exe"}},
        SplitCase{"trailing_separator", "D:\\Apps\\", {"D:", "Apps"}},
        SplitCase{"leading_and_double", "\\\\srv\\x", {"", "", "srv", "x"}},
        SplitCase{"empty", "", {}},
        SplitCase{"separator_alone", "\\", {""}},
        SplitCase{"trail_byte_kept", "a\x95\x5C\\b", {"a\x95\x5C", "b"}},
        SplitCase{"lead_at_end", "a\\\xD6", {"a", "\xD6"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Text, FindLastSkipsTrailBytes)
{
    // The last backslash is at index 8, before "Restore.exe"; in the next text the final byte is a
    // trail byte, so index 2 wins.
    EXPECT_EQ(text::FindLast("D:\\Tools\\Restore.exe", '\\'), 8u);
    EXPECT_EQ(text::FindLast("D:\\\x95\x5C", '\\'), 2u);
    EXPECT_EQ(text::FindLast("none", '\\'), npos);
}

// A separator with a lead byte's value is met only as a character of its
// own, at the end of a text; inside it starts a two-byte character.
TEST(Text, LeadByteSeparatorNeverCutsACharacter)
{
    // Inside the text 0xFF begins a character with the byte after it, so nothing is split; at the
    // end it is a separator and the empty part after it is dropped.
    EXPECT_EQ(text::SplitParts("a\xFF\xFD\x5C", '\xFF'), (std::vector<std::string>{"a\xFF\xFD\x5C"}));
    EXPECT_EQ(text::SplitParts("a\xFF", '\xFF'), (std::vector<std::string>{"a"}));
    EXPECT_EQ(text::FindLast("\xFF\xFD", '\xFF'), npos);
    EXPECT_TRUE(text::EndsWithCharacter("ab\xFF", '\xFF'));
}

TEST(Text, EndsWithCharacterNotWithATrailByte)
{
    EXPECT_TRUE(text::EndsWithCharacter("D:\\Tools\\", '\\'));
    EXPECT_TRUE(text::EndsWithCharacter("\x95\x5C\\", '\\'));
    // The final 0x5C belongs to the character that starts at 0x95, so the text does not end with a
    // backslash.
    EXPECT_FALSE(text::EndsWithCharacter("D:\\\x95\x5C", '\\'));
    EXPECT_FALSE(text::EndsWithCharacter("", '\\'));
}

TEST(Text, EqualIgnoringAsciiCaseFoldsAsciiLettersOnly)
{
    EXPECT_TRUE(text::EqualIgnoringAsciiCase("Tool.LNK", "tool.lnk"));
    EXPECT_TRUE(text::EqualIgnoringAsciiCase("", ""));
    EXPECT_FALSE(text::EqualIgnoringAsciiCase("Tool", "Tool "));
    // The second bytes differ and are not ASCII letters, so no folding makes these equal.
    EXPECT_FALSE(text::EqualIgnoringAsciiCase("\xB9\xA4", "\xB9\xA5"));
    EXPECT_TRUE(text::EndsWithIgnoringAsciiCase("\xB9\xA4.Lnk", ".lnk"));
    // A text shorter than the suffix never ends with it.
    EXPECT_FALSE(text::EndsWithIgnoringAsciiCase("lnk", ".lnk"));
}

}  // namespace

TEST(Text, EscapeControlBytesShowsEveryControlByteAndKeepsCharactersWhole)
{
    struct Case {
        // in is the input, kept holds the control bytes to leave unescaped, and out is the
        // expected text.
        std::string in, kept, out;
    };
    // Bytes 0x00 to 0x1F and 0x7F become uppercase \xHH unless listed in kept; the kept "\t\r\n"
    // row still escapes 0x7F.
    const Case cases[] = {
        {"D:\\软件\\tool.ico", "", "D:\\软件\\tool.ico"},   // ordinary input unchanged
        {"\x1b[2J", "", "\\x1B[2J"},
        {"\x1b]0;t\x07", "", "\\x1B]0;t\\x07"},
        {std::string("a\0b", 3), "", "a\\x00b"},
        {"a\tb\r\nc\x7f", "", "a\\x09b\\x0D\\x0Ac\\x7F"},
        {"a\tb\r\nc\x7f", "\t\r\n", "a\tb\r\nc\\x7F"},
        // Bytes of 0x80 and above are characters' bytes, never escaped.
        {"\x81\x7e\xfe\x40\x80", "", "\x81\x7e\xfe\x40\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::EscapeControlBytes(c.in, c.kept), c.out) << c.in;
    }
}
