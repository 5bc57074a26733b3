// Reading 位置 and 开始菜单文件夹: the values come from config.ini as raw
// bytes. The place words and separators are the build's own literals (UTF-8
// here, GBK in the program), so every check names them through the routines
// or the same literals, never through fixed bytes.
#include "rules/places.h"

#include <algorithm>
#include <array>

#include "fuzz_input.h"

namespace {

constexpr std::array<std::string_view, 10> kSeparators = {
    "，", "、", "；", "　", ",", ";", "+", "|", " ", "\t"};

// A separator starts at pos and ends on a character boundary.
bool StartsSeparator(std::string_view s, std::size_t pos)
{
    const std::vector<bool> starts = fuzz::CharacterStarts(s);
    return std::any_of(kSeparators.begin(), kSeparators.end(), [&](std::string_view separator) {
        return s.substr(pos, separator.size()) == separator && starts[pos + separator.size()];
    });
}

// `part` occurs in `s` starting on a character boundary.
bool OccursAtBoundary(std::string_view s, std::string_view part)
{
    const std::vector<bool> starts = fuzz::CharacterStarts(s);
    for (std::size_t pos = s.find(part); pos != std::string_view::npos;
         pos = s.find(part, pos + 1)) {
        if (starts[pos]) return true;
    }
    return false;
}

// The text ends in a lead byte that stands alone: whatever follows joins it.
bool EndsInLoneLead(std::string_view s)
{
    const std::vector<bool> starts = fuzz::CharacterStarts(s);
    return !s.empty() && static_cast<unsigned char>(s.back()) >= 0x80 && starts[s.size() - 1];
}

bool IsPlaceWord(std::string_view word)
{
    return std::any_of(kPlaceOrder.begin(), kPlaceOrder.end(),
                       [&](Place p) { return word == PlaceWord(p); });
}

bool SameChoice(const PlaceChoice& a, const PlaceChoice& b)
{
    return a.places == b.places && a.unknownWords == b.unknownWords;
}

void CheckParsePlaces(std::string_view value, Place added)
{
    const PlaceChoice choice = ParsePlaces(value);

    // The places: at least one, each once, in the fixed order.
    FUZZ_CHECK(!choice.places.empty());
    for (std::size_t i = 1; i < choice.places.size(); ++i) {
        FUZZ_CHECK(static_cast<int>(choice.places[i - 1]) < static_cast<int>(choice.places[i]));
    }
    // Every place named but the desktop, which stands in when none is.
    for (Place place : choice.places) {
        FUZZ_CHECK(place == Place::Desktop || OccursAtBoundary(value, PlaceWord(place)));
    }

    // Unknown words: whole words of the value, each once, no place word,
    // no separator starting on any of their characters.
    for (std::size_t i = 0; i < choice.unknownWords.size(); ++i) {
        const std::string& word = choice.unknownWords[i];
        FUZZ_CHECK(!word.empty());
        FUZZ_CHECK(!IsPlaceWord(word));
        FUZZ_CHECK(OccursAtBoundary(value, word));
        const std::vector<bool> starts = fuzz::CharacterStarts(word);
        for (std::size_t pos = 0; pos < word.size(); ++pos) {
            FUZZ_CHECK(!starts[pos] || !StartsSeparator(word, pos));
        }
        for (std::size_t j = 0; j < i; ++j) FUZZ_CHECK(choice.unknownWords[j] != word);
    }

    // Written out again, words parted by commas, the result reads the same.
    // A word that ends in a lone lead byte can only have been the last.
    std::string again;
    for (Place place : choice.places) again += std::string(PlaceWord(place)) + ",";
    for (std::size_t i = 0; i < choice.unknownWords.size(); ++i) {
        const std::string& word = choice.unknownWords[i];
        FUZZ_CHECK(!EndsInLoneLead(word) || i + 1 == choice.unknownWords.size());
        again += word + (i + 1 < choice.unknownWords.size() ? "," : "");
    }
    FUZZ_CHECK(SameChoice(ParsePlaces(again), choice));

    // One more place named after a separator adds that place, nothing else.
    if (EndsInLoneLead(value)) return;
    const PlaceChoice more = ParsePlaces(std::string(value) + "," + PlaceWord(added));
    FUZZ_CHECK(more.unknownWords == choice.unknownWords);
    FUZZ_CHECK(std::count(more.places.begin(), more.places.end(), added) == 1);
    // Every place stays, except a desktop that stood in for none named.
    const bool standIn = choice.places == std::vector<Place>{Place::Desktop};
    for (Place place : choice.places) {
        if (!standIn) FUZZ_CHECK(std::count(more.places.begin(), more.places.end(), place) == 1);
    }
    for (Place place : more.places) {
        const auto named = std::count(choice.places.begin(), choice.places.end(), place);
        FUZZ_CHECK(place == added || named == 1);
    }
}

// The parts of a text between backslashes that start characters.
std::vector<std::string_view> BackslashParts(std::string_view s)
{
    const std::vector<bool> starts = fuzz::CharacterStarts(s);
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (std::size_t pos = 0; pos < s.size(); ++pos) {
        if (starts[pos] && s[pos] == '\\') {
            parts.push_back(s.substr(from, pos - from));
            from = pos + 1;
        }
    }
    parts.push_back(s.substr(from));
    return parts;
}

bool IsDevice(std::string_view part)
{
    std::string stem(part.substr(0, part.find('.')));
    for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
           stem[3] >= '1' && stem[3] <= '9';
}

bool IsPlainPart(std::string_view part)
{
    if (part.empty() || part.size() > 255) return false;
    // Windows cuts blanks and dots off a folder name's end ("." and ".." too).
    const std::vector<bool> ends = fuzz::CharacterStarts(part);
    if (ends[part.size() - 1] && (part.back() == ' ' || part.back() == '.')) return false;
    if (IsDevice(part)) return false;
    const std::vector<bool> starts = fuzz::CharacterStarts(part);
    for (std::size_t pos = 0; pos < part.size(); ++pos) {
        const unsigned char c = static_cast<unsigned char>(part[pos]);
        if (starts[pos] && (c < 0x20 || std::string_view("<>:\"/|?*").find(static_cast<char>(c)) !=
                                            std::string_view::npos)) {
            return false;
        }
    }
    return true;
}

// The first part of a folder is StartUp, in any ASCII letter case.
bool FirstPartIsStartup(std::string_view folder)
{
    std::string first(folder.substr(0, folder.find('\\')));
    for (char& c : first) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return first == "STARTUP";
}

void CheckStartMenuFolder(std::string_view written)
{
    const std::optional<std::string> folder = StartMenuFolderOf(written);
    // A slash that is a character of its own reads as a backslash.
    std::string value(written);
    const std::vector<bool> writtenStarts = fuzz::CharacterStarts(value);
    for (std::size_t pos = 0; pos < value.size(); ++pos) {
        if (writtenStarts[pos] && value[pos] == '/') value[pos] = '\\';
    }
    // One leading backslash is dropped; what is left names the folder.
    std::string_view body = value;
    if (!body.empty() && body.front() == '\\') body.remove_prefix(1);
    if (body.empty()) {
        FUZZ_CHECK(folder == std::string());
        return;
    }
    // One backslash at the end names the same folder.
    const std::vector<bool> starts = fuzz::CharacterStarts(body);
    if (body.back() == '\\' && starts[body.size() - 1]) body.remove_suffix(1);
    const std::vector<std::string_view> parts = BackslashParts(body);
    const bool plain = !body.empty() && std::all_of(parts.begin(), parts.end(), IsPlainPart);
    FUZZ_CHECK(folder.has_value() == plain);
    if (!folder) return;
    FUZZ_CHECK(*folder == body);
    FUZZ_CHECK(StartMenuFolderOf(*folder) == folder);
    FUZZ_CHECK(NamesStartupFolder(*folder) == FirstPartIsStartup(*folder));
}

void CheckNearestPlaceWord(std::string_view word)
{
    const char* nearest = NearestPlaceWord(word);
    FUZZ_CHECK(IsPlaceWord(nearest));
    if (IsPlaceWord(word)) FUZZ_CHECK(word == nearest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const Place added = kPlaceOrder[input.Byte() % kPlaceOrder.size()];
    const std::string value(input.Rest());
    CheckParsePlaces(value, added);
    CheckStartMenuFolder(value);
    if (value.size() <= 64) CheckNearestPlaceWord(value);
    return 0;
}
