// The scan of config.ini's own lines, fed bytes as a file changing under the
// reader could leave them: cut short, or not of the encoding they are told
// to be. It must give what the bytes hold and never fault.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "config_tool/line_scan.h"

namespace {

using namespace std::string_literals;

using Found = std::tuple<std::string, WarningCode, std::string, std::string, int>;

std::vector<Found> Scan(std::string_view bytes, ConfigEncoding encoding)
{
    std::vector<Found> found;
    for (const LineFinding& f : ScanLines(bytes, encoding)) {
        found.emplace_back(f.section, f.warning.code, f.warning.key, f.warning.detail, f.warning.line);
    }
    return found;
}

std::string Utf16Le(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST(DecodedText, AMarkTheBytesAreTooShortToHoldIsNoText)
{
    const std::vector<std::tuple<std::string, ConfigEncoding, std::wstring>> cases = {
        {"", ConfigEncoding::Utf8Bom, L""},
        {"\xEF", ConfigEncoding::Utf8Bom, L""},
        {"\xEF\xBB", ConfigEncoding::Utf8Bom, L""},
        {"\xEF\xBB\xBF", ConfigEncoding::Utf8Bom, L""},
        {"\xEF\xBB\xBF" "a", ConfigEncoding::Utf8Bom, L"a"},
        {"", ConfigEncoding::Utf16Le, L""},
        {"\xFF", ConfigEncoding::Utf16Le, L""},
        {"\xFF\xFE" "a", ConfigEncoding::Utf16Le, L""},          // a last odd byte is no unit
        {"\xFF\xFE" "a\0"s, ConfigEncoding::Utf16Le, L"a"},
        {"\xFE", ConfigEncoding::Utf16Be, L""},
        {"\xFE\xFF\0a"s, ConfigEncoding::Utf16Be, L"a"},
        {"", ConfigEncoding::Utf8, L""},
        {"", ConfigEncoding::Ansi, L""},
        // Told UTF-8 but no longer UTF-8: the bad bytes are U+FFFD, not a fault.
        {"\xC3", ConfigEncoding::Utf8, L"\uFFFD"},
    };
    for (const auto& [bytes, encoding, text] : cases) {
        EXPECT_EQ(DecodedText(bytes, encoding), text) << bytes.size() << " bytes";
    }
}

TEST(ScanLines, BytesCutShortOrOfAnotherEncodingGiveWhatTheyHold)
{
    const std::string ko = "\xEA\xB0\x80";   // U+AC00, which code page 936 lacks
    const std::vector<std::tuple<std::string, ConfigEncoding, std::vector<Found>>> cases = {
        {"", ConfigEncoding::Utf8Bom, {}},
        {"\xEF\xBB", ConfigEncoding::Utf8Bom, {}},
        {"\xFF", ConfigEncoding::Utf16Le, {}},
        {"\xFE", ConfigEncoding::Utf16Be, {}},
        {"[", ConfigEncoding::Ansi, {}},
        {"[", ConfigEncoding::Utf8, {}},
        {"\n\n\n", ConfigEncoding::Utf8Bom, {}},
        // A header cut before its ']' names what there is.
        {"[a" + ko, ConfigEncoding::Utf8,
         {{"a?", WarningCode::OutsideCodePage, "", "U+AC00", 1}}},
        // A key line cut before its '=' is the key so far.
        {"\xEF\xBB\xBF[s]\r\nk" + ko, ConfigEncoding::Utf8Bom,
         {{"s", WarningCode::OutsideCodePage, "k?", "U+AC00", 2}}},
        // A UTF-16 text told to be UTF-8 (the file was saved anew between
        // two reads): its NUL bytes are no fault either.
        {Utf16Le(u"[s]\r\nk=\uAC00"), ConfigEncoding::Utf8, {}},
        {Utf16Le(u"[s]\r\nk=\uAC00"), ConfigEncoding::Utf16Le,
         {{"s", WarningCode::OutsideCodePage, "k", "U+AC00", 2}}},
        // Cut in the middle of a unit: the whole units are still read.
        {Utf16Le(u"[s]\r\nk=\uAC00\uAC01").substr(0, 19), ConfigEncoding::Utf16Le,
         {{"s", WarningCode::OutsideCodePage, "k", "U+AC00", 2}}},
        // A high surrogate cut from its low one is one character of its own.
        {Utf16Le(u"[s]\r\nk=\xD83D"), ConfigEncoding::Utf16Le,
         {{"s", WarningCode::OutsideCodePage, "k", "U+D83D", 2}}},
        {"\xE3\x80\x90" "a", ConfigEncoding::Utf8,
         {{"", WarningCode::FullwidthBrackets, "", "\xA1\xBE" "a", 1}}},
    };
    for (const auto& [bytes, encoding, found] : cases) {
        EXPECT_EQ(Scan(bytes, encoding), found) << bytes.size() << " bytes";
    }
}

TEST(LineList, TheFirstTenThenADots)
{
    EXPECT_EQ(LineList({}), "");
    EXPECT_EQ(LineList({3, 7}), "3、7");
    EXPECT_EQ(LineList({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), "1、2、3、4、5、6、7、8、9、10……");
}

}  // namespace
