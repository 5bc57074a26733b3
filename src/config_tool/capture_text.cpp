/*
 * Builds and edits config.ini text without Windows calls. It quotes values so the profile routines
 * return them unchanged, picks section names that do not clash, and writes whole sections. It also
 * finds one section's lines in an existing file and rewrites them, keeping every untouched line
 * byte for byte. FindSectionLines gives the LineRange within which EditSectionLines and
 * SectionValue work. EditSectionLines returns EditedLine records that either point back at an
 * original index or carry new text, for the caller to assemble.
 */
#include "config_tool/capture_text.h"

#include "base/text.h"
#include "rules/config_keys.h"

namespace {

// Space and control bytes count as blanks; the unsigned cast keeps bytes of two-byte characters
// (0x80 and up) from counting.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

std::string QuoteForProfile(const std::string& value)
{
    if (value.empty()) return value;
    const bool blankAtEdge = IsTrimmed(value.front()) || IsTrimmed(value.back());
    const bool quotedAlready = value.size() >= 2 && value.front() == value.back() &&
                               (value.front() == '"' || value.front() == '\'');
    // "  a" becomes "\"  a\"" and "'x'" becomes "\"'x'\"", which the profile routines strip back
    // to the text as given; a lone quote character is shorter than 2 and is left alone.
    return blankAtEdge || quotedAlready ? "\"" + value + "\"" : value;
}

bool FitsOnOneLine(std::string_view value)
{
    // The length 3 puts the NUL into the set; a plain literal would end before it.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string UniqueSectionName(const std::string& base, const std::vector<std::string>& taken)
{
    std::string clean;
    // The loop steps by whole characters, so a two-byte character whose second byte is a bracket
    // stays; only one-byte brackets are dropped.
    for (std::size_t i = 0; i < base.size(); i += text::CharLength(base, i)) {
        const std::size_t length = text::CharLength(base, i);
        if (length == 1 && (base[i] == '[' || base[i] == ']')) continue;
        clean.append(base, i, length);
    }
    while (!clean.empty() && IsTrimmed(clean.front())) clean.erase(0, 1);
    while (!clean.empty() && IsTrimmed(clean.back())) clean.pop_back();
    // A base made only of brackets or blanks falls back to this fixed name.
    if (clean.empty()) clean = "快捷方式";

    // Compared byte by byte, ASCII letters folded even where one is the second
    // byte of a two-byte character: whether the profile routines fold those is
    // theirs to say, and a header that might read as another's must not be
    // written.
    auto foldsEqual = [](const std::string& a, const std::string& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Adding 32 folds A-Z to a-z; every other byte compares as it is.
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
    // For "Notepad" with "notepad" and "Notepad 2" taken, the loop tries "Notepad 2" and then
    // settles on "Notepad 3".
    for (int n = 2; isTaken(candidate); ++n) candidate = clean + " " + std::to_string(n);
    return candidate;
}

std::string SectionText(const ConfigSection& section)
{
    std::string out = "[" + section.name + "]\r\n";
    for (const auto& [key, field] : kEntryKeys) {
        const std::string& value = section.values.*field;
        // Keys follow kEntryKeys' order, and each value is read through its pointer to member.
        if (!value.empty()) out += std::string(key) + "=" + QuoteForProfile(value) + "\r\n";
    }
    return out;
}

namespace {

std::string_view TrimmedBlanks(std::string_view s)
{
    while (!s.empty() && IsTrimmed(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsTrimmed(s.back())) s.remove_suffix(1);
    return s;
}

// The name a header line gives, or nullopt when the line is no header.
std::optional<std::string_view> HeaderName(std::string_view line)
{
    while (!line.empty() && IsTrimmed(line.front())) line.remove_prefix(1);
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    const std::size_t close = text::FindLast(line, ']');
    // A line with no "]" gives the rest of the line as its name; the last "]" is used, so "[a]b]"
    // names "a]b".
    return close == std::string_view::npos ? line : line.substr(0, close);
}

// The key of a "key=value" line, blanks trimmed; empty for any other line.
std::string_view KeyOf(std::string_view line)
{
    // The line is split at the first "="; a line without one yields an empty key, which matches no
    // change.
    const std::size_t equals = text::Find(line, "=");
    return equals == std::string_view::npos ? std::string_view() : TrimmedBlanks(line.substr(0, equals));
}

// Keys outside kAll rank after every known key.
std::size_t KeyRank(std::string_view key)
{
    for (std::size_t i = 0; i < config_key::kAll.size(); ++i) {
        if (text::EqualIgnoringAsciiCase(key, config_key::kAll[i])) return i;
    }
    return config_key::kAll.size();
}

}  // namespace

std::optional<LineRange> FindSectionLines(const std::vector<std::string>& lines,
                                          std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<std::string_view> name = HeaderName(lines[i]);
        if (!name) continue;
        // The name is matched both as written and with its blanks trimmed, so "[ Foo ]" matches
        // "Foo" as well as " Foo ".
        if (!text::EqualIgnoringAsciiCase(*name, section) &&
            !text::EqualIgnoringAsciiCase(TrimmedBlanks(*name), section)) {
            continue;
        }
        LineRange range{i, i + 1};
        while (range.end < lines.size() && !HeaderName(lines[range.end])) ++range.end;
        return range;
    }
    return std::nullopt;
}

std::vector<EditedLine> EditSectionLines(const std::vector<std::string>& lines, LineRange range,
                                         const std::vector<KeyChange>& changes)
{
    std::vector<EditedLine> edited;
    std::vector<bool> done(changes.size(), false);
    for (std::size_t i = range.first; i < range.end; ++i) {
        // The header is never taken as a key line, so it always lands in edited[0].
        const std::string_view key = i == range.first ? std::string_view() : KeyOf(lines[i]);
        std::size_t change = changes.size();
        for (std::size_t c = 0; c < changes.size() && !key.empty(); ++c) {
            // When changes names a key twice, the last one wins.
            if (text::EqualIgnoringAsciiCase(key, changes[c].key)) change = c;
        }
        // A later line of a key is never read while the first stands; once
        // the key goes, it would be, so it goes too.
        const bool later = change != changes.size() && done[change];
        if (change == changes.size() || (later && !changes[change].value.empty())) {
            edited.push_back({i, {}});
            continue;
        }
        if (later) continue;
        done[change] = true;
        const KeyChange& set = changes[change];
        // The first line of the key is replaced in the change's key spelling; an empty value drops
        // it.
        if (!set.value.empty()) edited.push_back({EditedLine::kNew, set.key + "=" + QuoteForProfile(set.value)});
    }
    // Keys the section lacks, each after the line (the first, the one read)
    // of the last key before it.
    auto keyOf = [&](const EditedLine& line) {
        return KeyOf(line.original == EditedLine::kNew ? line.text : lines[line.original]);
    };
    for (std::size_t c = 0; c < changes.size(); ++c) {
        if (done[c] || changes[c].value.empty()) continue;
        const std::size_t rank = KeyRank(changes[c].key);
        // The new key goes after the first line of the last-placed key that ranks below it; lines
        // placed earlier in this loop count too.
        std::size_t at = 1;  // after the header
        std::vector<bool> seen(config_key::kAll.size() + 1, false);
        for (std::size_t i = 1; i < edited.size(); ++i) {
            const std::size_t lineRank = KeyRank(keyOf(edited[i]));
            // With lines ranked 0, 3, 1 after the header, a key of rank 2 sets at to 2 and then 4,
            // so it goes after the rank-1 line; the seen flags let only the first line of each
            // rank count.
            if (lineRank < rank && !seen[lineRank]) at = i + 1;
            seen[lineRank] = true;
        }
        edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(at),
                      {EditedLine::kNew, changes[c].key + "=" + QuoteForProfile(changes[c].value)});
    }
    return edited;
}

std::string IconIndexWarning(const std::string& iconFile, int index)
{
    // Widened so that negating INT_MIN cannot overflow.
    const long long n = index;
    if (n < 0) {
        return "图标 " + iconFile + " 用的是资源号为 " + std::to_string(-n) + " 的图标（" +
               std::to_string(n) + " 是资源号，不是序号），Restore.exe 只能用文件里的第一个图标";
    }
    // The index counts from 0, so index 2 is told as the third icon.
    return "图标 " + iconFile + " 用的是文件里的第 " + std::to_string(n + 1) + " 个图标（序号 " +
           std::to_string(n) + "），Restore.exe 只能用第一个图标";
}

std::string SectionValue(const std::vector<std::string>& lines, LineRange range, std::string_view key)
{
    for (std::size_t i = range.first + 1; i < range.end && i < lines.size(); ++i) {
        if (!text::EqualIgnoringAsciiCase(KeyOf(lines[i]), key)) continue;
        // KeyOf matched a non-empty key, so the line holds an "=".
        std::string_view value = TrimmedBlanks(std::string_view(lines[i]).substr(text::Find(lines[i], "=") + 1));
        // Exactly one matching pair is stripped, undoing QuoteForProfile: "\"'x'\"" gives "'x'".
        if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'')) {
            value = value.substr(1, value.size() - 2);
        }
        return std::string(value);
    }
    return {};
}
