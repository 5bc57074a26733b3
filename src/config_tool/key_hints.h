// What a key that Restore.exe does not know was probably meant to be.
#pragma once

#include <string_view>

// The known key (config_keys.h) fewest characters changed, added or removed
// away from `key`, when that is near: at most one character for a key of up
// to five characters, else half the known key's characters (路径备用1 is
// 路径备用2, 名字 is 名称, 开始菜单目录 is 开始菜单文件夹). On a tie the first in the
// order the job reads them. nullptr when none is that near.
const char* NearestKnownKey(std::string_view key);
