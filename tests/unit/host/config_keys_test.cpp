// The one table of config.ini's keys and the fields they fill.
#include "rules/config_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Each row fills a field of its own: set through one row, the entry shows
// the value there and nowhere else. (The header's size check makes sure no
// field is left without a row.)
TEST(EntryKeys, EachKeyFillsAFieldOfItsOwn)
{
    std::set<std::string> keys;
    for (std::size_t i = 0; i < kEntryKeys.size(); ++i) {
        EXPECT_TRUE(keys.insert(kEntryKeys[i].key).second) << kEntryKeys[i].key;
        ShortcutEntry entry;
        entry.*kEntryKeys[i].field = "value";
        EXPECT_NE(entry, ShortcutEntry{}) << kEntryKeys[i].key;
        for (std::size_t j = 0; j < kEntryKeys.size(); ++j) {
            EXPECT_EQ(entry.*kEntryKeys[j].field, i == j ? "value" : "")
                << kEntryKeys[i].key << " / " << kEntryKeys[j].key;
        }
    }
}

// config.ini names a candidate's icon after its path: 路径 and 路径图标.
TEST(CandidateKeys, EachIconIsNamedAfterItsPath)
{
    std::set<std::string> paths;
    for (const CandidateKeys& candidate : kCandidateKeys) {
        EXPECT_EQ(std::string(candidate.icon.key), std::string(candidate.path.key) + "图标");
        EXPECT_TRUE(paths.insert(candidate.path.key).second);
    }
}

}  // namespace
