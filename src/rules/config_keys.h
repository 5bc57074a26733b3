// The keys of a config.ini section, in the order the job reads them. The
// job, the checker and capture all name them from here.
#pragma once

#include <array>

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

inline constexpr std::array<const char*, 10> kAll = {
    kName, kPath, kPathIcon, kPathAlt2, kPathAlt2Icon, kPathAlt3, kPathAlt3Icon, kArguments,
    kPlaces, kStartMenuFolder};
// The candidates in the order they are tried, and the icon of each.
inline constexpr std::array<const char*, 3> kCandidates = {kPath, kPathAlt2, kPathAlt3};
inline constexpr std::array<const char*, 3> kIcons = {kPathIcon, kPathAlt2Icon, kPathAlt3Icon};

}  // namespace config_key
