#include "config_tool/key_hints.h"

#include "rules/config_keys.h"
#include "rules/places.h"

namespace {

std::size_t CharacterCount(std::string_view s) { return CharacterEditDistance(s, {}); }

// A typo or a wrong digit costs a short key one character; a longer key may
// have a word of its own in another (开始菜单目录) and still be recognised.
std::size_t AllowedChanges(std::string_view known)
{
    const std::size_t characters = CharacterCount(known);
    return characters <= 5 ? 1 : characters / 2;
}

}  // namespace

const char* NearestKnownKey(std::string_view key)
{
    const char* nearest = nullptr;
    std::size_t fewest = 0;
    for (const char* known : config_key::kAll) {
        const std::size_t changes = CharacterEditDistance(key, known);
        if (changes == 0 || changes > AllowedChanges(known)) continue;
        if (nearest == nullptr || changes < fewest) {
            nearest = known;
            fewest = changes;
        }
    }
    return nearest;
}
