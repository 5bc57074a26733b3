#include "config_tool/capture_text.h"

#include "base/text.h"
#include "rules/config_keys.h"

namespace {

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool EndsWithLnk(std::string_view name) { return text::EndsWithIgnoringAsciiCase(name, ".lnk"); }

}  // namespace

std::string QuoteForProfile(const std::string& value)
{
    if (value.empty()) return value;
    const bool blankAtEdge = IsTrimmed(value.front()) || IsTrimmed(value.back());
    const bool quotedAlready = value.size() >= 2 && value.front() == value.back() &&
                               (value.front() == '"' || value.front() == '\'');
    return blankAtEdge || quotedAlready ? "\"" + value + "\"" : value;
}

bool FitsOnOneLine(std::string_view value)
{
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string NameForLinkFile(const std::string& linkFileName)
{
    std::string name = linkFileName;
    if (EndsWithLnk(name)) name.resize(name.size() - 4);
    if (text::Contains(name, ".")) name += ".lnk";
    return name;
}

std::string UniqueSectionName(const std::string& base, const std::vector<std::string>& taken)
{
    std::string clean;
    for (std::size_t i = 0; i < base.size(); i += text::CharLength(base, i)) {
        const std::size_t length = text::CharLength(base, i);
        if (length == 1 && (base[i] == '[' || base[i] == ']')) continue;
        clean.append(base, i, length);
    }
    while (!clean.empty() && IsTrimmed(clean.front())) clean.erase(0, 1);
    while (!clean.empty() && IsTrimmed(clean.back())) clean.pop_back();
    if (clean.empty()) clean = "快捷方式";

    // Compared byte by byte, ASCII letters folded even where one is the second
    // byte of a two-byte character: whether the profile routines fold those is
    // theirs to say, and a header that might read as another's must not be
    // written.
    auto foldsEqual = [](const std::string& a, const std::string& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
            if (lower(a[i]) != lower(b[i])) return false;
        }
        return true;
    };
    auto isTaken = [&](const std::string& candidate) {
        for (const std::string& name : taken) {
            if (foldsEqual(name, candidate)) return true;
        }
        return false;
    };
    std::string candidate = clean;
    for (int n = 2; isTaken(candidate); ++n) candidate = clean + " " + std::to_string(n);
    return candidate;
}

std::string SectionText(const CapturedSection& captured)
{
    std::string out = "[" + captured.section + "]\r\n";
    auto line = [&](const char* key, const std::string& value) {
        if (!value.empty()) out += std::string(key) + "=" + QuoteForProfile(value) + "\r\n";
    };
    line(config_key::kName, captured.name);
    line(config_key::kPath, captured.path);
    line(config_key::kPathIcon, captured.icon);
    line(config_key::kArguments, captured.arguments);
    line(config_key::kPlaces, captured.places);
    line(config_key::kStartMenuFolder, captured.startMenuFolder);
    return out;
}
