#include "rules/places.h"

#include <algorithm>

#include "base/text.h"

namespace {

// Multi-byte ones first, so that none is taken for its own first byte.
constexpr std::array<std::string_view, 10> kWordSeparators = {
    "，", "、", "；", "　", ",", ";", "+", "|", " ", "\t"};

// The length of the separator that starts at pos as whole characters, or 0.
std::size_t SeparatorAt(std::string_view value, std::size_t pos)
{
    for (std::string_view separator : kWordSeparators) {
        if (value.substr(pos, separator.size()) != separator) continue;
        std::size_t end = pos;
        while (end < pos + separator.size()) end += text::CharLength(value, end);
        if (end == pos + separator.size()) return separator.size();
    }
    return 0;
}

std::optional<Place> PlaceNamed(std::string_view word)
{
    for (Place place : kPlaceOrder) {
        if (word == PlaceWord(place)) return place;
    }
    return std::nullopt;
}

std::vector<std::string_view> Characters(std::string_view s)
{
    std::vector<std::string_view> characters;
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t length = text::CharLength(s, pos);
        characters.push_back(s.substr(pos, length));
        pos += length;
    }
    return characters;
}

// How many characters the two share in the same order.
std::size_t CommonCharacters(const std::vector<std::string_view>& x,
                             const std::vector<std::string_view>& y)
{
    std::vector<std::size_t> row(y.size() + 1, 0);
    for (std::size_t i = 1; i <= x.size(); ++i) {
        std::size_t diagonal = 0;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = x[i - 1] == y[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
            diagonal = above;
        }
    }
    return row[y.size()];
}

constexpr std::size_t kMaxNameBytes = 255;
// The Startup folder's name inside Programs, which the shell runs at logon.
constexpr std::string_view kStartupFolderName = "StartUp";
constexpr std::string_view kNotInFileNames = "<>:\"/|?*";

bool IsDeviceName(std::string_view part)
{
    const std::string_view stem = part.substr(0, part.find('.'));
    for (std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
        if (text::EqualIgnoringAsciiCase(stem, device)) return true;
    }
    if (stem.size() != 4 || stem[3] < '1' || stem[3] > '9') return false;
    return text::EqualIgnoringAsciiCase(stem.substr(0, 3), "COM") ||
           text::EqualIgnoringAsciiCase(stem.substr(0, 3), "LPT");
}

// Windows drops blanks and dots at the end of a folder name as it makes the
// folder, so such a part would name one folder and make another.
bool EndsInBlankOrDot(std::string_view part)
{
    return text::EndsWithCharacter(part, ' ') || text::EndsWithCharacter(part, '.');
}

// A part a folder can be named: no character a file name may not hold,
// neither "." nor "..", which name no folder of their own, and no end that
// Windows would cut off.
bool IsPlainFolderName(std::string_view part)
{
    if (part.empty() || part.size() > kMaxNameBytes || EndsInBlankOrDot(part)) return false;
    if (IsDeviceName(part)) return false;
    for (std::size_t pos = 0; pos < part.size(); pos += text::CharLength(part, pos)) {
        const unsigned char c = static_cast<unsigned char>(part[pos]);
        if (c < 0x20 || kNotInFileNames.find(static_cast<char>(c)) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// Levenshtein distance, counted in characters.
std::size_t EditDistance(const std::vector<std::string_view>& x,
                         const std::vector<std::string_view>& y)
{
    std::vector<std::size_t> row(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= x.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t change = x[i - 1] == y[j - 1] ? 0 : 1;
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + change});
            diagonal = above;
        }
    }
    return row[y.size()];
}

}  // namespace

std::size_t CharacterEditDistance(std::string_view a, std::string_view b)
{
    return EditDistance(Characters(a), Characters(b));
}

PlaceChoice ParsePlaces(std::string_view value)
{
    std::array<bool, kPlaceOrder.size()> named = {};
    PlaceChoice choice;
    auto take = [&](std::string_view word) {
        if (word.empty()) return;
        if (const std::optional<Place> place = PlaceNamed(word)) {
            named[static_cast<std::size_t>(*place)] = true;
        } else if (std::find(choice.unknownWords.begin(), choice.unknownWords.end(), word) ==
                   choice.unknownWords.end()) {
            choice.unknownWords.emplace_back(word);
        }
    };
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < value.size();) {
        if (const std::size_t separator = SeparatorAt(value, pos)) {
            take(value.substr(start, pos - start));
            pos += separator;
            start = pos;
        } else {
            pos += text::CharLength(value, pos);
        }
    }
    take(value.substr(start));

    for (Place place : kPlaceOrder) {
        if (named[static_cast<std::size_t>(place)]) choice.places.push_back(place);
    }
    if (choice.places.empty()) choice.places.push_back(Place::Desktop);
    return choice;
}

const char* NearestPlaceWord(std::string_view word)
{
    const std::vector<std::string_view> characters = Characters(word);
    const char* nearest = nullptr;
    std::size_t mostShared = 0;
    std::size_t fewestChanges = 0;
    for (Place place : kPlaceOrder) {
        const std::vector<std::string_view> known = Characters(PlaceWord(place));
        const std::size_t shared = CommonCharacters(characters, known);
        const std::size_t changes = EditDistance(characters, known);
        if (nearest == nullptr || shared > mostShared ||
            (shared == mostShared && changes < fewestChanges)) {
            nearest = PlaceWord(place);
            mostShared = shared;
            fewestChanges = changes;
        }
    }
    return nearest;
}

std::optional<std::string> StartMenuFolderOf(std::string_view written)
{
    // Either slash parts folders, as it does everywhere else in Windows.
    const std::string value = text::ReplaceAll(written, "/", "\\");
    std::string_view rest = value;
    // "\工具" is read as below Programs, where every such folder is.
    if (text::Find(rest, "\\") == 0) rest.remove_prefix(1);
    if (rest.empty()) return std::string();
    // A single trailing backslash still names the same folder.
    if (text::EndsWithCharacter(rest, '\\')) rest.remove_suffix(1);
    if (rest.empty()) return std::nullopt;
    std::string folder;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = text::Find(rest, "\\", start);
        const std::size_t end = slash == std::string_view::npos ? rest.size() : slash;
        const std::string_view part = rest.substr(start, end - start);
        if (!IsPlainFolderName(part)) return std::nullopt;
        if (!folder.empty()) folder += '\\';
        folder += part;
        if (slash == std::string_view::npos) return folder;
        start = slash + 1;
    }
}

bool NamesStartupFolder(std::string_view folder)
{
    const std::size_t slash = text::Find(folder, "\\");
    const std::string_view first = slash == std::string_view::npos ? folder : folder.substr(0, slash);
    return text::EqualIgnoringAsciiCase(first, kStartupFolderName);
}

std::string PlacesValue(const std::vector<Place>& places)
{
    std::string value;
    for (Place place : kPlaceOrder) {
        for (Place named : places) {
            if (named != place) continue;
            if (!value.empty()) value += ",";
            value += PlaceWord(place);
        }
    }
    return value;
}
