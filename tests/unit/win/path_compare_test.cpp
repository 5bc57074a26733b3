// The same path as the file system takes it: what run holds a link's
// read-back fields against.
#include "rules/path_compare.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PathCase {
    const char* name;
    std::wstring a;
    std::wstring b;
    bool same;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class SameFileSystemPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(SameFileSystemPathTest, EveryLetterInEitherCase)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(SameFileSystemPath(c.a, c.b), c.same);
    EXPECT_EQ(SameFileSystemPath(c.b, c.a), c.same);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SameFileSystemPathTest,
    testing::Values(PathCase{"equal", L"E:\\Apps\\tool.exe", L"E:\\Apps\\tool.exe", true},
                    PathCase{"ascii_case", L"E:\\Apps\\Tool.exe", L"e:\\APPS\\tool.EXE", true},
                    PathCase{"other_letters_too", L"E:\\\x00C4pfel", L"E:\\\x00E4PFEL", true},
                    PathCase{"trailing_backslash", L"E:\\Apps\\", L"E:\\Apps", true},
                    PathCase{"a_root_keeps_it", L"E:\\", L"E:", false},
                    PathCase{"other_file", L"E:\\Apps\\tool.exe", L"E:\\Apps\\tool2.exe", false},
                    PathCase{"empty", L"", L"", true}));

}  // namespace
