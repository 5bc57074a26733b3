#include "config_tool/line_scan.h"

#include <algorithm>
#include <cstdio>

#include "config_tool/report_encoding.h"

namespace {

constexpr wchar_t kFullWidthOpen = L'\u3010';   // 【

std::wstring_view TrimBlanks(std::wstring_view s)
{
    while (!s.empty() && (s.front() == L' ' || s.front() == L'\t' || s.front() == L'\u3000')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == L' ' || s.back() == L'\t' || s.back() == L'\r')) {
        s.remove_suffix(1);
    }
    return s;
}

std::string Ansi(std::wstring_view wide) { return WideToAnsi(std::wstring(wide)); }

// What follows the first `count` bytes; nothing when there are no more.
std::string_view After(std::string_view bytes, std::size_t count)
{
    return count < bytes.size() ? bytes.substr(count) : std::string_view();
}

// The file holds Unicode text: what the code page cannot hold arrives as '?'.
bool HoldsUnicodeText(ConfigEncoding encoding) { return encoding != ConfigEncoding::Ansi; }

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::string CodePointText(std::wstring_view character)
{
    unsigned long point = static_cast<unsigned long>(character[0]);
    if (character.size() == 2) point = 0x10000 + ((point - 0xD800) << 10) + (character[1] - 0xDC00);
    char text[16];
    std::snprintf(text, sizeof text, "U+%04lX", point);
    return text;
}

// Characters of one line the code page cannot hold, once each.
void FindCharactersOutside(std::wstring_view line, int number, const std::string& section,
                           const std::string& key, std::vector<LineFinding>& findings)
{
    std::vector<std::wstring_view> seen;
    for (std::size_t i = 0; i < line.size();) {
        const bool pair = IsHighSurrogate(line[i]) && i + 1 < line.size() && IsLowSurrogate(line[i + 1]);
        const std::wstring_view character = line.substr(i, pair ? 2 : 1);
        i += character.size();
        // U+FFFD stands for bytes that were no UTF-8: that is mixed encoding.
        if (character == L"\uFFFD" || AnsiHolds(character)) continue;
        if (std::find(seen.begin(), seen.end(), character) != seen.end()) continue;
        seen.push_back(character);
        Warning warning{WarningCode::OutsideCodePage, key, CodePointText(character), number,
                        WideToUtf8(std::wstring(character))};
        findings.push_back({section, std::move(warning)});
    }
}

// The section a header line names: what stands between '[' and the first
// ']', or the rest of the line when none closes it.
std::string HeaderName(std::wstring_view line)
{
    const std::wstring_view inside = line.substr(1);
    return Ansi(TrimBlanks(inside.substr(0, inside.find(L']'))));
}

}  // namespace

std::wstring DecodedText(std::string_view bytes, ConfigEncoding encoding)
{
    switch (encoding) {
    case ConfigEncoding::Utf8Bom: return Utf8ToWide(After(bytes, 3));
    case ConfigEncoding::Utf8: return Utf8ToWide(bytes);
    case ConfigEncoding::Utf16Le: return Utf16Units(After(bytes, 2), false);
    case ConfigEncoding::Utf16Be: return Utf16Units(After(bytes, 2), true);
    case ConfigEncoding::Ansi: break;
    }
    return AnsiToWide(bytes);
}

std::vector<LineFinding> ScanLines(std::string_view bytes, ConfigEncoding encoding)
{
    std::vector<LineFinding> findings;
    const std::wstring text = DecodedText(bytes, encoding);
    const std::wstring_view all(text);
    std::string section;
    bool inSection = false;
    int number = 0;
    for (std::size_t start = 0; start <= all.size();) {
        ++number;
        const std::size_t end = std::min(all.find(L'\n', start), all.size());
        const std::wstring_view line = TrimBlanks(all.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == L';') continue;
        std::string key;
        if (line[0] == L'[') {
            section = HeaderName(line);
            inSection = true;
        } else {
            if (line[0] == kFullWidthOpen) {
                Warning warning{WarningCode::FullwidthBrackets, inSection ? section : "", Ansi(line),
                                number, {}};
                findings.push_back({{}, std::move(warning)});
            }
            key = Ansi(TrimBlanks(line.substr(0, line.find(L'='))));
        }
        if (HoldsUnicodeText(encoding)) FindCharactersOutside(line, number, section, key, findings);
    }
    return findings;
}

std::string LineList(const std::vector<int>& lines)
{
    constexpr std::size_t kShown = 10;
    std::string list;
    for (std::size_t i = 0; i < lines.size() && i < kShown; ++i) {
        if (i > 0) list += "、";
        list += std::to_string(lines[i]);
    }
    if (lines.size() > kShown) list += "……";
    return list;
}
