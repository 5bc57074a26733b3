// The keys of a config.ini section and the entry their values fill, in the
// order the job reads them. Reading, the checker and capture all name the
// keys, and find each key's field, from here.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace config_key {

inline constexpr char kName[] = "名称";
inline constexpr char kPath[] = "路径";
inline constexpr char kPathIcon[] = "路径图标";
inline constexpr char kPathAlt2[] = "路径备用2";
inline constexpr char kPathAlt2Icon[] = "路径备用2图标";
inline constexpr char kPathAlt3[] = "路径备用3";
inline constexpr char kPathAlt3Icon[] = "路径备用3图标";
inline constexpr char kArguments[] = "参数";
// Where the shortcut goes, and its folder in the Start menu; both optional.
inline constexpr char kPlaces[] = "位置";
inline constexpr char kStartMenuFolder[] = "开始菜单文件夹";

}  // namespace config_key

// The values of one section of config.ini: the eight it always had, then
// where the shortcut goes.
struct ShortcutEntry {
    std::string Name;
    std::string Path;
    std::string PathIcon;
    std::string PathAlt2;
    std::string PathAlt2Icon;
    std::string PathAlt3;
    std::string PathAlt3Icon;
    std::string Arguments;
    std::string Places;            // 位置: empty means the desktop
    std::string StartMenuFolder;   // 开始菜单文件夹: empty means Programs itself

    friend bool operator==(const ShortcutEntry&, const ShortcutEntry&) = default;
};

// A key and the field of the entry its value goes into.
struct EntryKey {
    const char* key;
    std::string ShortcutEntry::*field;
};

// Every key with its own field, in the order the job reads them.
inline constexpr std::array<EntryKey, 10> kEntryKeys = {{
    {config_key::kName, &ShortcutEntry::Name},
    {config_key::kPath, &ShortcutEntry::Path},
    {config_key::kPathIcon, &ShortcutEntry::PathIcon},
    {config_key::kPathAlt2, &ShortcutEntry::PathAlt2},
    {config_key::kPathAlt2Icon, &ShortcutEntry::PathAlt2Icon},
    {config_key::kPathAlt3, &ShortcutEntry::PathAlt3},
    {config_key::kPathAlt3Icon, &ShortcutEntry::PathAlt3Icon},
    {config_key::kArguments, &ShortcutEntry::Arguments},
    {config_key::kPlaces, &ShortcutEntry::Places},
    {config_key::kStartMenuFolder, &ShortcutEntry::StartMenuFolder},
}};
// A field added to the entry needs its key here, or nothing would read it.
static_assert(sizeof(ShortcutEntry) == kEntryKeys.size() * sizeof(std::string));

// One candidate's keys: its target path and the icon that goes with it.
struct CandidateKeys {
    EntryKey path;
    EntryKey icon;
};

// The candidates in the order they are tried.
inline constexpr std::array<CandidateKeys, 3> kCandidateKeys = {{
    {kEntryKeys[1], kEntryKeys[2]},
    {kEntryKeys[3], kEntryKeys[4]},
    {kEntryKeys[5], kEntryKeys[6]},
}};

// The key texts of a table's rows, in its order.
template <class Row, std::size_t N, class Pick>
constexpr std::array<const char*, N> KeysOf(const std::array<Row, N>& rows, Pick pick)
{
    std::array<const char*, N> keys = {};
    for (std::size_t i = 0; i < N; ++i) keys[i] = pick(rows[i]);
    return keys;
}

namespace config_key {

inline constexpr auto kAll = KeysOf(kEntryKeys, [](const EntryKey& row) { return row.key; });
inline constexpr auto kCandidates =
    KeysOf(kCandidateKeys, [](const CandidateKeys& row) { return row.path.key; });
inline constexpr auto kIcons =
    KeysOf(kCandidateKeys, [](const CandidateKeys& row) { return row.icon.key; });

}  // namespace config_key
