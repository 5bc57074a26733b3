// The same path as capture takes two texts of config.ini's paths.
#include "rules/path_compare.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PathCase {
    const char* name;
    std::string a;
    std::string b;
    bool same;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class SameConfigPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(SameConfigPathTest, AsciiLettersInEitherCaseOneTrailingBackslashIgnored)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(SameConfigPath(c.a, c.b), c.same);
    EXPECT_EQ(SameConfigPath(c.b, c.a), c.same);
}

// "\x95\x5C" is a two-byte character whose second byte is a backslash;
// "\x81\x41" and "\x81\x61" two whose second bytes are "A" and "a".
INSTANTIATE_TEST_SUITE_P(
    Paths, SameConfigPathTest,
    testing::Values(PathCase{"equal", "E:\\Apps\\tool.exe", "E:\\Apps\\tool.exe", true},
                    PathCase{"ascii_case", "E:\\Apps\\Tool.exe", "e:\\APPS\\tool.EXE", true},
                    PathCase{"trailing_backslash", "E:\\Apps\\", "E:\\Apps", true},
                    PathCase{"a_root_too", "E:\\", "E:", true},
                    PathCase{"only_one_backslash", "E:\\Apps\\\\", "E:\\Apps", false},
                    PathCase{"trail_byte_is_no_letter", "E:\\\x81\x41", "E:\\\x81\x61", false},
                    PathCase{"trail_byte_is_no_backslash", "E:\\\x95\x5C", "E:\\\x95", false},
                    PathCase{"other_file", "E:\\tool.exe", "E:\\tool2.exe", false},
                    PathCase{"empty", "", "", true}));

}  // namespace
