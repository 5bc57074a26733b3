// Conversions between code page bytes, UTF-16 and UTF-8. The test prefix
// runs with code page 936 as the ANSI one.
#include "base/text_convert.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Utf16(const std::wstring& s, bool terminated)
{
    Bytes bytes(reinterpret_cast<const unsigned char*>(s.data()),
                reinterpret_cast<const unsigned char*>(s.data() + s.size()));
    if (terminated) bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// 中 in each form, and a Thai character code page 936 lacks.
constexpr char kZhongGbk[] = "\xD6\xD0";
constexpr char kZhongUtf8[] = "\xE4\xB8\xAD";
constexpr wchar_t kZhong[] = L"\x4E2D";
constexpr wchar_t kThai[] = L"\x0E01";

TEST(WideBytesToText, EmptyOrLeadingZeroUnitIsEmpty)
{
    EXPECT_EQ(WideBytesToText({}, CP_ACP), "");
    EXPECT_EQ(WideBytesToText({0, 0, 'a', 0}, CP_ACP), "");
}

TEST(WideBytesToText, ConvertsUpToTheFirstZeroUnitOrAll)
{
    EXPECT_EQ(WideBytesToText(Utf16(L"abc", false), CP_ACP), "abc");
    EXPECT_EQ(WideBytesToText(Utf16(std::wstring(L"ab\0cd", 5), true), CP_ACP), "ab");
    // An odd byte count: the last byte is the low half of one more unit.
    EXPECT_EQ(WideBytesToText({'a', 0, 'b'}, CP_ACP), "ab");
}

TEST(WideBytesToText, CodePageDecides)
{
    const Bytes zhong = Utf16(kZhong, true);
    EXPECT_EQ(WideBytesToText(zhong, 936u), kZhongGbk);
    EXPECT_EQ(WideBytesToText(zhong, CP_UTF8), kZhongUtf8);
    EXPECT_EQ(WideBytesToText(zhong, CP_ACP), WideBytesToText(zhong, ::GetACP()));
    // A character code page 936 lacks becomes its default character.
    EXPECT_EQ(WideBytesToText(Utf16(std::wstring(L"a") + kThai + L"b", true), 936u), "a?b");
    // A code page the system does not have converts nothing.
    EXPECT_EQ(WideBytesToText(zhong, 12345u), "");
}

TEST(TextToWide, EachCodePageReadsItsOwnBytes)
{
    EXPECT_EQ(TextToWide(kZhongGbk), kZhong);
    EXPECT_EQ(TextToWide(kZhongUtf8, CP_UTF8), kZhong);
    EXPECT_EQ(Utf8ToWide(kZhongUtf8), kZhong);
    EXPECT_EQ(TextToWide(""), L"");
    EXPECT_EQ(TextToWide(kZhongGbk, 12345u), L"");
    // Back again, up to the first zero unit.
    EXPECT_EQ(WideToText(kZhong), kZhongGbk);
    EXPECT_EQ(WideToUtf8(std::wstring(kZhong) + L'\0' + L"x"), kZhongUtf8);
    EXPECT_EQ(WideToText(nullptr), "");
}

TEST(WideLength, CountsUnitsNotBytes)
{
    EXPECT_EQ(WideLength(std::string(kZhongGbk) + "ab"), 3u);
    EXPECT_EQ(WideLength(""), 0u);
}

TEST(AnsiAndUtf8, ConvertBothWays)
{
    EXPECT_EQ(AnsiToUtf8(std::string("a") + kZhongGbk), std::string("a") + kZhongUtf8);
    EXPECT_EQ(Utf8ToAnsi(std::string("a") + kZhongUtf8), std::string("a") + kZhongGbk);
    // What the other side has no character for.
    EXPECT_EQ(Utf8ToAnsi("\xE0\xB8\x81"), "?");
    EXPECT_EQ(AnsiToUtf8(""), "");
}

struct ExactCase {
    const char* name;
    std::wstring wide;
    std::optional<std::string> ansi;
};

void PrintTo(const ExactCase& c, std::ostream* out) { *out << c.name; }

class ExactAnsiTextTest : public testing::TestWithParam<ExactCase> {};

TEST_P(ExactAnsiTextTest, OnlyWhenEveryCharacterHasItsOwnForm)
{
    const ExactCase& c = GetParam();
    EXPECT_EQ(ExactAnsiText(c.wide), c.ansi);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ExactAnsiTextTest,
    testing::Values(ExactCase{"ascii", L"C:\\Temp\\a.ini", "C:\\Temp\\a.ini"},
                    ExactCase{"chinese", std::wstring(L"C:\\") + kZhong, std::string("C:\\") + kZhongGbk},
                    ExactCase{"empty", L"", ""},
                    ExactCase{"missing_character", std::wstring(L"C:\\") + kThai, std::nullopt}));

TEST(Utf16Bytes, UnitsInEitherOrder)
{
    const std::wstring text = std::wstring(L"a") + kZhong;
    const std::string little = Utf16LeBytes(text);
    EXPECT_EQ(little, std::string("a\0\x2D\x4E", 4));
    EXPECT_EQ(Utf16Units(little, false), text);
    EXPECT_EQ(Utf16Units(std::string("\0a\x4E\x2D", 4), true), text);
    // An odd last byte is no unit.
    EXPECT_EQ(Utf16Units(little + "x", false), text);
    EXPECT_EQ(Utf16Units("", false), L"");
}

}  // namespace
