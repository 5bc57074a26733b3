#include "rules/config_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The source is UTF-8, so u8 literals give the bytes a UTF-8 editor saves.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(ConfigEncoding, TellsEachFormFromItsBytes)
{
    const std::string gbkKeys = "[a]\r\n\xC3\xFB\xB3\xC6=x\r\n\xC2\xB7\xBE\xB6=E:\\a.exe\r\n";
    const struct {
        std::string bytes;
        ConfigEncoding expected;
    } cases[] = {
        {"", ConfigEncoding::Ansi},
        {"[a]\r\nname=x\r\n", ConfigEncoding::Ansi},
        {gbkKeys, ConfigEncoding::Ansi},
        {"\xEF\xBB\xBF[a]\r\n", ConfigEncoding::Utf8Bom},
        {"\xEF\xBB\xBF", ConfigEncoding::Utf8Bom},
        {std::string("\xFF\xFE[\0", 4), ConfigEncoding::Utf16Le},
        {std::string("\xFE\xFF\0[", 4), ConfigEncoding::Utf16Be},
        {Utf8(u8"[记事本]\r\n名称=记事本\r\n"), ConfigEncoding::Utf8},
        // Invalid UTF-8 anywhere makes it code page bytes.
        {Utf8(u8"名称=x\r\n") + "\xC3\xFB", ConfigEncoding::Ansi},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectConfigEncoding(c.bytes), c.expected) << c.bytes;
    }
}

TEST(ConfigEncoding, Utf8ValidityFollowsTheStandard)
{
    const struct {
        const char* bytes;
        bool valid;
    } cases[] = {
        {"\xC2\x80", true},            // U+0080
        {"\xDF\xBF", true},            // U+07FF
        {"\xE0\xA0\x80", true},        // U+0800
        {"\xEF\xBF\xBF", true},        // U+FFFF
        {"\xF0\x90\x80\x80", true},    // U+10000
        {"\xF4\x8F\xBF\xBF", true},    // U+10FFFF
        {"\xC0\x80", false},           // overlong NUL
        {"\xC1\xBF", false},           // overlong
        {"\xE0\x9F\xBF", false},       // overlong
        {"\xED\xA0\x80", false},       // surrogate
        {"\xF0\x8F\xBF\xBF", false},   // overlong
        {"\xF4\x90\x80\x80", false},   // past U+10FFFF
        {"\xF5\x80\x80\x80", false},   // no such lead
        {"\x80", false},               // continuation alone
        {"\xE4\xBD", false},           // cut at the end
        {"\xE4\x41\xA0", false},       // ASCII inside a sequence
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

}  // namespace

TEST(MixedEncodingLines, NamesTheLinesOfEachEncodingOnlyWhenBothAreThere)
{
    // GBK bytes of 名称 and 一, UTF-8 bytes of 路径; 一 alone (D2 BB) is
    // valid UTF-8 by chance, and still counts as GBK.
    const std::string gbkName = "\xC3\xFB\xB3\xC6=x";
    const std::string gbkOne = "[\xD2\xBB]";
    const std::string utf8Path = Utf8(u8"路径=E:\\a.exe");
    const struct {
        std::string bytes;
        std::vector<int> utf8;
        std::vector<int> other;
    } cases[] = {
        {"", {}, {}},
        {"[a]\r\nname=x\r\n", {}, {}},
        {gbkOne + "\r\n" + gbkName + "\r\n", {}, {}},
        {Utf8(u8"[记事本]\r\n名称=记事本\r\n"), {}, {}},
        // Valid as a whole: a line of two-byte characters only is UTF-8 too.
        {Utf8(u8"参数=café\r\n名称=记事本\r\n"), {}, {}},
        {gbkOne + "\r\n" + gbkName + "\r\n" + utf8Path + "\r\n", {3}, {1, 2}},
        {utf8Path + "\n\n" + gbkName, {1}, {3}},
        // The UTF-8 mark is no part of the first line.
        {"\xEF\xBB\xBF" + utf8Path + "\r\n" + gbkName + "\r\n", {1}, {2}},
        // UTF-16 files have lines of their own kind.
        {"\xFF\xFE" + utf8Path + "\r\n" + gbkName + "\r\n", {}, {}},
    };
    for (const auto& c : cases) {
        const MixedLines lines = MixedEncodingLines(c.bytes);
        EXPECT_EQ(lines.utf8, c.utf8) << c.bytes;
        EXPECT_EQ(lines.other, c.other) << c.bytes;
    }
}
