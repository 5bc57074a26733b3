// The text capture appends to config.ini, read back the way Restore.exe
// reads config.ini: whatever capture writes for a value, the profile
// routines' rules give back unchanged; and a section it brings up to date
// changes the key it sets and nothing else. Those rules, as the routines apply
// them to the text after "key=": blanks at both ends go, then one matching
// pair of ' or " around what is left. Which bytes count as blanks differs
// between systems (spaces and tabs; every white-space character; every
// control byte), so the value must come back under each of those readings.
#include <algorithm>
#include <cstring>
#include <optional>

#include "rules/config_keys.h"
#include "config_tool/capture_text.h"
#include "base/text.h"
#include "fuzz_input.h"

namespace {

enum class Blanks { SpaceAndTab, WhiteSpace, AllControls };

bool IsBlank(char c, Blanks blanks)
{
    const auto byte = static_cast<unsigned char>(c);
    switch (blanks) {
    case Blanks::SpaceAndTab: return byte == ' ' || byte == '\t';
    case Blanks::WhiteSpace: return byte == ' ' || (byte >= '\t' && byte <= '\r');
    case Blanks::AllControls: return byte >= 0x01 && byte <= 0x20;
    }
    return false;
}

std::string ProfileValue(std::string_view written, Blanks blanks)
{
    while (!written.empty() && IsBlank(written.front(), blanks)) written.remove_prefix(1);
    while (!written.empty() && IsBlank(written.back(), blanks)) written.remove_suffix(1);
    if (written.size() >= 2 && written.front() == written.back() &&
        (written.front() == '"' || written.front() == '\'')) {
        written = written.substr(1, written.size() - 2);
    }
    return std::string(written);
}

constexpr Blanks kEveryReading[] = {Blanks::SpaceAndTab, Blanks::WhiteSpace, Blanks::AllControls};

void CheckQuoting(const std::string& value)
{
    if (!FitsOnOneLine(value)) return;
    const std::string written = QuoteForProfile(value);
    FUZZ_CHECK(FitsOnOneLine(written));
    for (const Blanks blanks : kEveryReading) FUZZ_CHECK(ProfileValue(written, blanks) == value);
    // Quotes only when they are needed: a value the routines give back as it
    // stands is written as it stands.
    bool plain = true;
    for (const Blanks blanks : kEveryReading) plain = plain && ProfileValue(value, blanks) == value;
    if (plain) FUZZ_CHECK(written == value);
}

// The section's lines read back by the same rules: the header names the
// section, each key with a value once, the others not at all.
void CheckSection(const ConfigSection& section)
{
    const std::string text = SectionText(section);
    FUZZ_CHECK(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        FUZZ_CHECK(end != std::string::npos);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    FUZZ_CHECK(lines[0] == "[" + section.name + "]");
    const std::pair<const char*, const std::string*> keys[] = {
        {config_key::kName, &section.values.Name},
        {config_key::kPath, &section.values.Path},
        {config_key::kPathIcon, &section.values.PathIcon},
        {config_key::kArguments, &section.values.Arguments}};
    std::size_t line = 1;
    for (const auto& [key, value] : keys) {
        if (value->empty()) continue;
        FUZZ_CHECK(line < lines.size());
        const std::string prefix = std::string(key) + "=";
        FUZZ_CHECK(lines[line].compare(0, prefix.size(), prefix) == 0);
        for (const Blanks blanks : kEveryReading) {
            FUZZ_CHECK(ProfileValue(std::string_view(lines[line]).substr(prefix.size()), blanks) ==
                       *value);
        }
        ++line;
    }
    FUZZ_CHECK(line == lines.size());
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A header of its own: not taken, no bracket of its own, no blank at
// either end, never empty.
std::string CheckUniqueName(const std::string& base, const std::vector<std::string>& taken)
{
    const std::string name = UniqueSectionName(base, taken);
    FUZZ_CHECK(!name.empty());
    for (const std::string& other : taken) FUZZ_CHECK(!EqualIgnoringAsciiCase(name, other));
    const std::vector<bool> starts = fuzz::CharacterStarts(name);
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (starts[i] && starts[i + 1]) FUZZ_CHECK(name[i] != '[' && name[i] != ']');
    }
    FUZZ_CHECK(static_cast<unsigned char>(name.front()) > 0x20);
    FUZZ_CHECK(static_cast<unsigned char>(name.back()) > 0x20);
    return name;
}

// A section brought up to date: the changed key reads back as its new value,
// every other key as it did, and every line of another key stays, in order.
void CheckSectionEdit(const std::string& body, const char* key, const std::string& value)
{
    std::vector<std::string> lines = {"[s]"};
    for (std::size_t start = 0; start <= body.size();) {
        const std::size_t end = std::min(body.find('\n', start), body.size());
        lines.push_back(body.substr(start, end - start));
        start = end + 1;
    }
    const std::optional<LineRange> range = FindSectionLines(lines, "s");
    FUZZ_CHECK(range && range->first == 0);
    std::vector<std::string> after(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(range->end));
    std::vector<std::string> edited;
    for (const EditedLine& line : EditSectionLines(lines, *range, {{key, value}})) {
        edited.push_back(line.original == EditedLine::kNew ? line.text : lines[line.original]);
    }
    const LineRange editedRange{0, edited.size()};
    FUZZ_CHECK(FindSectionLines(edited, "s")->end == edited.size());
    FUZZ_CHECK(SectionValue(edited, editedRange, key) == value);
    for (const char* other : config_key::kAll) {
        if (other == key) continue;
        FUZZ_CHECK(SectionValue(edited, editedRange, other) == SectionValue(lines, *range, other));
    }
    std::size_t next = 0;
    for (std::size_t i = 1; i < range->end; ++i) {
        const std::size_t equals = text::Find(lines[i], "=");
        std::string_view lineKey = equals == std::string::npos ? std::string_view() : std::string_view(lines[i]).substr(0, equals);
        while (!lineKey.empty() && static_cast<unsigned char>(lineKey.front()) <= 0x20) lineKey.remove_prefix(1);
        while (!lineKey.empty() && static_cast<unsigned char>(lineKey.back()) <= 0x20) lineKey.remove_suffix(1);
        if (EqualIgnoringAsciiCase(lineKey, key)) continue;
        while (next < edited.size() && edited[next] != lines[i]) ++next;
        FUZZ_CHECK(next < edited.size());
        ++next;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    std::vector<std::string> taken;
    const int takenCount = input.Byte() % 4;
    for (int i = 0; i < takenCount; ++i) taken.emplace_back(input.Field());
    ConfigSection section;
    ShortcutEntry& values = section.values;
    const std::string base(input.Field());
    values.Name = input.Field();
    values.Path = input.Field();
    values.PathIcon = input.Field();
    values.Arguments = input.Rest();

    for (const std::string* value : {&values.Name, &values.Path, &values.PathIcon, &values.Arguments}) {
        CheckQuoting(*value);
    }
    // A section name comes from a file name: on one line.
    if (!FitsOnOneLine(base)) return 0;
    section.name = CheckUniqueName(base, taken);
    if (FitsOnOneLine(values.Name) && FitsOnOneLine(values.Path) &&
        FitsOnOneLine(values.PathIcon) && FitsOnOneLine(values.Arguments)) {
        CheckSection(section);
    }
    // This build keeps the keys in UTF-8; one of an odd number of bytes
    // would end in what the code page's rules take for a lead byte, which
    // a key in code page 936 never does.
    const char* key = config_key::kAll[size % config_key::kAll.size()];
    if (FitsOnOneLine(values.Path) && std::strlen(key) % 2 == 0) {
        CheckSectionEdit(values.Arguments, key, values.Path);
    }
    return 0;
}
