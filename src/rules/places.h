// Where a section's shortcut goes: the words of 位置 and the folder of
// 开始菜单文件夹, read from their values alone (no Windows call).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// In the order the links are written.
enum class Place { Desktop, StartMenu, Startup };
inline constexpr std::array<Place, 3> kPlaceOrder = {Place::Desktop, Place::StartMenu,
                                                     Place::Startup};

// 桌面, 开始菜单, 启动: the word config.ini names the place by.
const char* PlaceWord(Place place);

struct PlaceChoice {
    std::vector<Place> places;               // in kPlaceOrder, each once; never empty
    std::vector<std::string> unknownWords;   // each once, in the order written
};

// The places a 位置 value names. Words are parted by , ， 、 ; ； + | and
// blanks (ASCII or full-width), in any order; a word given twice counts once;
// a word not in the table is set aside as unknown. No known word (an absent
// or empty value too) means the desktop alone, as before the key existed.
PlaceChoice ParsePlaces(std::string_view value);

// The known word that shares the most characters with `word` in the same
// order; on a tie the one fewest characters changed, added or removed away,
// then the first in kPlaceOrder.
const char* NearestPlaceWord(std::string_view word);

// How many characters must be changed, added or removed to turn one text
// into the other (Levenshtein distance, counted in characters).
std::size_t CharacterEditDistance(std::string_view a, std::string_view b);

// The folder below the Start menu's Programs folder that a 开始菜单文件夹
// value names, its parts joined by single backslashes, without a trailing
// one; "" for Programs itself (an empty value). nullopt when the value is no
// plain relative folder: a drive or a colon, a leading or doubled backslash,
// "." or ".." as a part, a character no file name may hold, a device name, a
// part longer than a file name may be.
std::optional<std::string> StartMenuFolderOf(std::string_view value);
