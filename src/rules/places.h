// Where a section's shortcut goes: the places and all they are called, the
// words of 位置 and the folder of 开始菜单文件夹, read from their values
// alone (no Windows call).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// In the order the links are written.
enum class Place { Desktop, StartMenu, Startup };
inline constexpr std::array<Place, 3> kPlaceOrder = {Place::Desktop, Place::StartMenu,
                                                     Place::Startup};

// Everything a place is called, and the folder it stands for.
struct PlaceRow {
    Place place;
    const char* word;        // what 位置 names it by in config.ini
    const char* code;        // what the companion's JSON names it by
    const char* name;        // where the link goes, for people
    const char* folderName;  // the system's folder for it, for people
    int csidl;               // that folder of the current user (CSIDL_...)
};

// One row a place, in kPlaceOrder.
inline constexpr std::array<PlaceRow, kPlaceOrder.size()> kPlaceTable = {{
    {Place::Desktop, "桌面", "desktop", "桌面", "桌面文件夹", 0x0010},
    {Place::StartMenu, "开始菜单", "start_menu", "开始菜单", "开始菜单的“程序”文件夹", 0x0002},
    {Place::Startup, "启动", "startup", "启动文件夹", "启动文件夹", 0x0007},
}};

constexpr const PlaceRow& PlaceRowOf(Place place)
{
    return kPlaceTable[static_cast<std::size_t>(place)];
}

// PlaceRowOf reads a row by the place's value.
static_assert([] {
    for (std::size_t i = 0; i < kPlaceOrder.size(); ++i) {
        if (static_cast<std::size_t>(kPlaceOrder[i]) != i || kPlaceTable[i].place != kPlaceOrder[i]) {
            return false;
        }
    }
    return true;
}());

// 桌面, 开始菜单, 启动: the word config.ini names the place by.
constexpr const char* PlaceWord(Place place) { return PlaceRowOf(place).word; }

struct PlaceChoice {
    std::vector<Place> places;               // in kPlaceOrder, each once; never empty
    std::vector<std::string> unknownWords;   // each once, in the order written
};

// The places a 位置 value names. Words are parted by , ， 、 ; ； + | and
// blanks (ASCII or full-width), in any order; a word given twice counts once;
// a word not in the table is set aside as unknown. No known word (an absent
// or empty value too) means the desktop alone, as before the key existed.
PlaceChoice ParsePlaces(std::string_view value);

// The 位置 value naming the places, in the order they are written, parted
// by commas.
std::string PlacesValue(const std::vector<Place>& places);

// The known word that shares the most characters with `word` in the same
// order; on a tie the one fewest characters changed, added or removed away,
// then the first in kPlaceOrder.
const char* NearestPlaceWord(std::string_view word);

// How many characters must be changed, added or removed to turn one text
// into the other (Levenshtein distance, counted in characters).
std::size_t CharacterEditDistance(std::string_view a, std::string_view b);

// The folder below the Start menu's Programs folder that a 开始菜单文件夹
// value names, its parts joined by single backslashes, without a trailing
// one; "" for Programs itself (an empty value, or a backslash alone). A slash
// is read as a backslash, and one leading backslash is dropped. nullopt when
// the value is no plain relative folder: a drive or a colon, a doubled
// backslash, "." or ".." as a part, a part ending in a blank or a dot (which
// Windows would cut off), a character no file name may hold, a device name,
// a part longer than a file name may be.
std::optional<std::string> StartMenuFolderOf(std::string_view value);

// Whether a folder below Programs (as StartMenuFolderOf gives it) is, or is
// inside, the Startup folder by its usual name, in any letter case: a link
// there starts its program at every logon.
bool NamesStartupFolder(std::string_view folder);
