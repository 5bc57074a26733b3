// The native build runs the reports' texts in the unit tests: its ANSI code
// page is 936, as under the Chinese Windows the program is made for.
#include "config_tool/report_encoding.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <cerrno>
#include <cstring>

namespace {

// `bytes` from one encoding into another; what cannot be converted becomes
// `replacement`, `skip` input bytes at a time.
std::string Convert(const char* from, const char* to, std::string_view bytes,
                    std::string_view replacement, std::size_t skip)
{
    const iconv_t converter = ::iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out;
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char buffer[256];
        char* next = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = ::iconv(converter, &in, &inLeft, &next, &outLeft);
        out.append(buffer, static_cast<std::size_t>(next - buffer));
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        out += replacement;
        const std::size_t skipped = inLeft < skip ? inLeft : skip;
        in += skipped;
        inLeft -= skipped;
    }
    ::iconv_close(converter);
    return out;
}

std::string_view BytesOf(const std::wstring& wide)
{
    // Up to the first zero unit, as the Windows conversion reads it.
    const std::size_t units = wide.find(L'\0');
    const std::size_t count = units == std::wstring::npos ? wide.size() : units;
    return {reinterpret_cast<const char*>(wide.data()), count * sizeof(wchar_t)};
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) { return Convert("CP936", "UTF-8", ansi, "\xEF\xBF\xBD", 1); }

std::string WideToUtf8(const std::wstring& wide)
{
    return Convert("WCHAR_T", "UTF-8", BytesOf(wide), "\xEF\xBF\xBD", sizeof(wchar_t));
}

std::string WideToAnsi(const std::wstring& wide)
{
    return Convert("WCHAR_T", "CP936", BytesOf(wide), "?", sizeof(wchar_t));
}

namespace {

std::wstring WideOf(const std::string& bytes)
{
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

// U+FFFD as the build's wide text's bytes.
std::string ReplacementWide()
{
    const wchar_t replacement = L'\uFFFD';
    return std::string(reinterpret_cast<const char*>(&replacement), sizeof replacement);
}

}  // namespace

std::wstring Utf8ToWide(std::string_view utf8)
{
    return WideOf(Convert("UTF-8", "WCHAR_T", utf8, ReplacementWide(), 1));
}

std::wstring AnsiToWide(std::string_view ansi)
{
    return WideOf(Convert("CP936", "WCHAR_T", ansi, ReplacementWide(), 1));
}

bool AnsiHolds(std::wstring_view character)
{
    if (character.size() == 1 && character[0] < 0x80) return true;
    const std::string_view bytes(reinterpret_cast<const char*>(character.data()),
                                 character.size() * sizeof(wchar_t));
    return Convert("WCHAR_T", "CP936", bytes, "\x01", bytes.size()).find('\x01') == std::string::npos;
}

std::size_t WideLengthOf(std::string_view ansi)
{
    return Convert("CP936", "UTF-16LE", ansi, "??", 1).size() / 2;
}

namespace {

// Upper case from the Unicode tables (the C locale knows ASCII alone).
std::wstring UpperWide(std::string_view ansi)
{
    static const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    const std::string units = Convert("CP936", "WCHAR_T", ansi, "", 1);
    std::wstring wide(units.size() / sizeof(wchar_t), L'\0');
    std::memcpy(wide.data(), units.data(), wide.size() * sizeof(wchar_t));
    for (wchar_t& c : wide) {
        c = static_cast<wchar_t>(unicode != nullptr ? ::towupper_l(static_cast<wint_t>(c), unicode)
                                                    : ::towupper(static_cast<wint_t>(c)));
    }
    return wide;
}

}  // namespace

bool SameFileName(std::string_view a, std::string_view b) { return UpperWide(a) == UpperWide(b); }
