/*
 * Turns the icon-location and hotkey text into the numbers the shell's link object takes.
 * SplitIconLocation cuts at the last comma and reads the index with LeadingNumber. HotkeyCode
 * splits at each plus and trims every part, reads all but the last part as modifier flags through
 * SameLetters, and reads the last part as a virtual key. Any part that is not understood makes the
 * whole hotkey 0.
 */
#include "shell/link_fields.h"

#include <climits>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint16_t kShift = 0x01;
constexpr std::uint16_t kControl = 0x02;
constexpr std::uint16_t kAlt = 0x04;
constexpr std::uint16_t kExtended = 0x08;
// Function keys follow F1 in order, so F12 is 0x70 + 11 = 0x7B.
constexpr std::uint16_t kFirstFunctionKey = 0x70;  // F1; F24 is 0x87

// The C library's blanks, and the ideographic space a Chinese input method
// types for one.
bool IsBlank(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r') || c == L'\x3000';
}

std::wstring_view Trimmed(std::wstring_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Leading blanks, an optional sign and decimal digits; saturates at the
// ends of int.
int LeadingNumber(std::wstring_view s)
{
    std::size_t pos = 0;
    while (pos < s.size() && IsBlank(s[pos])) ++pos;
    bool negative = false;
    if (pos < s.size() && (s[pos] == L'+' || s[pos] == L'-')) negative = s[pos++] == L'-';
    // Clamping at one past INT_MAX keeps the long long from overflowing however many digits come,
    // and still lets a negative number reach INT_MIN exactly.
    constexpr long long kBeyond = static_cast<long long>(INT_MAX) + 1;
    long long value = 0;
    for (; pos < s.size() && s[pos] >= L'0' && s[pos] <= L'9'; ++pos) {
        value = value * 10 + (s[pos] - L'0');
        if (value > kBeyond) value = kBeyond;
    }
    // "-99999999999" reaches kBeyond and gives INT_MIN; "12abc" stops at 'a' and gives 12.
    if (negative) return value >= kBeyond ? INT_MIN : -static_cast<int>(value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

bool SameLetters(std::wstring_view text, std::string_view name)
{
    if (text.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        wchar_t c = text[i];
        // Only the text is folded, and only ASCII capitals, so every name passed in must be lower
        // case.
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != static_cast<wchar_t>(name[i])) return false;
    }
    return true;
}

std::uint16_t ModifierFlag(std::wstring_view name)
{
    if (SameLetters(name, "alt")) return kAlt;
    if (SameLetters(name, "ctrl")) return kControl;
    if (SameLetters(name, "shift")) return kShift;
    if (SameLetters(name, "ext")) return kExtended;
    return 0;
}

// The virtual key a key name stands for, or 0.
std::uint16_t VirtualKey(std::wstring_view name)
{
    if (name.size() == 1) {
        const wchar_t c = name[0];
        if (c >= L'a' && c <= L'z') return static_cast<std::uint16_t>(c - L'a' + L'A');
        if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) {
            return static_cast<std::uint16_t>(c);
        }
        return 0;
    }
    // A leading zero is refused, so "F0" and "F05" name nothing; "F25" passes here and fails the
    // range check below.
    if (name.size() < 2 || name.size() > 3 || (name[0] != L'F' && name[0] != L'f') ||
        name[1] == L'0') {
        return 0;
    }
    int number = 0;
    for (const wchar_t c : name.substr(1)) {
        if (c < L'0' || c > L'9') return 0;
        number = number * 10 + (c - L'0');
    }
    if (number > 24) return 0;
    return static_cast<std::uint16_t>(kFirstFunctionKey + number - 1);
}

}  // namespace

IconLocationParts SplitIconLocation(const std::wstring& location)
{
    // The last comma, so a path holding commas itself, like "a,b.ico,2", keeps "a,b.ico" as its
    // path.
    const std::size_t comma = location.rfind(L',');
    if (comma == std::wstring::npos) return {location, 0};
    const std::wstring_view index = std::wstring_view(location).substr(comma + 1);
    return {location.substr(0, comma), LeadingNumber(index)};
}

std::uint16_t HotkeyCode(const std::wstring& hotkey)
{
    // Split by hand: a part may be empty ("Ctrl++"), which names nothing.
    std::vector<std::wstring_view> parts;
    std::wstring_view rest = hotkey;
    for (std::size_t plus; (plus = rest.find(L'+')) != std::wstring_view::npos;) {
        parts.push_back(Trimmed(rest.substr(0, plus)));
        rest.remove_prefix(plus + 1);
    }
    parts.push_back(Trimmed(rest));

    std::uint16_t modifiers = 0;
    // Every part but the last must be a modifier; an empty part from "Ctrl++" gives flag 0 and so
    // the whole hotkey 0.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::uint16_t flag = ModifierFlag(parts[i]);
        if (flag == 0) return 0;
        modifiers |= flag;
    }
    const std::uint16_t key = VirtualKey(parts.back());
    if (key == 0) return 0;
    // "Ctrl+Alt+E": modifiers 2 | 4 = 6, key 0x45, word 0x0645.
    return static_cast<std::uint16_t>(modifiers << 8 | key);
}
