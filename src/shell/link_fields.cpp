#include "shell/link_fields.h"

#include <climits>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace {

constexpr std::uint16_t kShift = 0x01;
constexpr std::uint16_t kControl = 0x02;
constexpr std::uint16_t kAlt = 0x04;
constexpr std::uint16_t kExtended = 0x08;
constexpr std::uint16_t kFirstFunctionKey = 0x70;  // F1; F24 is 0x87

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Leading blanks, an optional sign and decimal digits; saturates at the
// ends of int, as the C library's reading of a long would at its own.
int LeadingNumber(std::string_view s)
{
    std::size_t pos = 0;
    while (pos < s.size() && IsBlank(s[pos])) ++pos;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
    long long value = 0;
    for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos) {
        value = value * 10 + (s[pos] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) return value > INT_MAX ? INT_MIN : -static_cast<int>(value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

std::uint16_t ModifierFlag(std::string_view name)
{
    if (text::EqualIgnoringAsciiCase(name, "alt")) return kAlt;
    if (text::EqualIgnoringAsciiCase(name, "ctrl")) return kControl;
    if (text::EqualIgnoringAsciiCase(name, "shift")) return kShift;
    if (text::EqualIgnoringAsciiCase(name, "ext")) return kExtended;
    return 0;
}

// The virtual key a key name stands for, or 0.
std::uint16_t VirtualKey(std::string_view name)
{
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') return static_cast<std::uint16_t>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<std::uint16_t>(c);
        return 0;
    }
    if (name.size() < 2 || name.size() > 3 || (name[0] != 'F' && name[0] != 'f')) return 0;
    int number = 0;
    for (const char c : name.substr(1)) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    if (number < 1 || number > 24 || name[1] == '0') return 0;
    return static_cast<std::uint16_t>(kFirstFunctionKey + number - 1);
}

}  // namespace

IconLocationParts SplitIconLocation(const std::string& location)
{
    const std::size_t comma = text::FindLast(location, ',');
    if (comma == std::string::npos) return {location, 0};
    return {location.substr(0, comma), LeadingNumber(std::string_view(location).substr(comma + 1))};
}

std::uint16_t HotkeyCode(const std::string& hotkey)
{
    // Split by hand: a part may be empty ("Ctrl++"), which names nothing.
    std::vector<std::string_view> parts;
    std::string_view rest = hotkey;
    for (std::size_t plus; (plus = rest.find('+')) != std::string_view::npos;) {
        parts.push_back(Trimmed(rest.substr(0, plus)));
        rest.remove_prefix(plus + 1);
    }
    parts.push_back(Trimmed(rest));

    std::uint16_t modifiers = 0;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::uint16_t flag = ModifierFlag(parts[i]);
        if (flag == 0) return 0;
        modifiers |= flag;
    }
    const std::uint16_t key = VirtualKey(parts.back());
    if (key == 0) return 0;
    return static_cast<std::uint16_t>(modifiers << 8 | key);
}
