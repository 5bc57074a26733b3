/*
 * Converts texts between code page bytes, UTF-16 and UTF-8 through the Windows conversion
 * routines. Each conversion makes two calls: one asks for the size, and one fills a buffer of that
 * size. When the size is zero or negative, the result is empty text, the same as for an empty
 * input. UTF-8 to ANSI and ANSI to UTF-8 both pass through UTF-16 on the way.
 */
#include "base/text_convert.h"

#include <cstring>

std::wstring TextToWide(std::string_view text, UINT codePage)
{
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    // With an explicit length, the input needs no zero byte at its end, and the count excludes a
    // terminating unit, so the string is exactly the converted units.
    int units = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (units <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), units);
    return wide;
}

std::string WideToText(const wchar_t* wide, UINT codePage)
{
    if (wide == nullptr || wide[0] == L'\0') return {};
    // Length -1 makes the count include the terminating zero: L"ab" gives 3.
    int size = ::WideCharToMultiByte(codePage, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(codePage, 0, wide, -1, buffer.data(), size, nullptr, nullptr);
    // Building from data() stops at that zero, so the result holds the characters only.
    return std::string(buffer.data());
}

std::string WideBytesToText(const std::vector<unsigned char>& wide, UINT codePage)
{
    // Two zero bytes make sure a zero unit ends the string, and one more when
    // the input has an odd length keeps that unit whole.
    std::wstring units((wide.size() + 1) / 2 + 1, L'\0');
    // With 5 bytes, (5+1)/2+1 gives 4 units (8 bytes). Unit 2 takes byte 4 as its low half, and
    // unit 3 stays zero.
    std::memcpy(units.data(), wide.data(), wide.size());
    return WideToText(units.c_str(), codePage);
}

std::size_t WideLength(std::string_view text, UINT codePage)
{
    if (text.empty()) return 0;
    const int units =
        ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    // Falls back to the byte count when the code page cannot convert the text.
    return units > 0 ? static_cast<std::size_t>(units) : text.size();
}

std::optional<std::string> ExactAnsiText(std::wstring_view wide)
{
    // The conversion routine fails on a zero length, so empty input is answered here as an exact
    // empty text.
    if (wide.empty()) return std::string();
    const int units = static_cast<int>(wide.size());
    BOOL lossy = FALSE;
    const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), units,
                                           nullptr, 0, nullptr, &lossy);
    // With WC_NO_BEST_FIT_CHARS, a look-alike is also turned into the default character, so both
    // cases set lossy.
    if (size <= 0 || lossy) return std::nullopt;
    std::string ansi(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), units, ansi.data(), size,
                          nullptr, nullptr);
    return ansi;
}

std::wstring Utf8ToWide(std::string_view utf8) { return TextToWide(utf8, CP_UTF8); }

std::string WideToUtf8(const std::wstring& wide) { return WideToText(wide.c_str(), CP_UTF8); }

std::string AnsiToUtf8(std::string_view ansi) { return WideToUtf8(TextToWide(ansi)); }

std::string Utf8ToAnsi(std::string_view utf8) { return WideToText(Utf8ToWide(utf8).c_str()); }

