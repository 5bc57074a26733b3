// Link paths compared as Windows compares file names, through the system's
// own upper-casing in the ANSI code page.
#include <gtest/gtest.h>

#include "config_tool/report_encoding.h"

namespace {

TEST(SameFileName, LetterCaseBeyondAsciiIsIgnored)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"C:\\D\\Tool.lnk", "c:\\d\\TOOL.LNK", true},
        {"C:\\D\\Ｔｏｏｌ.lnk", "C:\\D\\ｔＯｏＬ.lnk", true},
        {"C:\\D\\Дом.lnk", "C:\\D\\дОМ.lnk", true},
        {"C:\\D\\工具.lnk", "C:\\D\\工具.lnk", true},
        {"C:\\D\\工具.lnk", "C:\\D\\工具 .lnk", false},
        {"C:\\D\\Tool.lnk", "C:\\D\\Tool2.lnk", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SameFileName(c.a, c.b), c.same) << c.a << " / " << c.b;
}

}  // namespace
