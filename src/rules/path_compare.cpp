#include "rules/path_compare.h"

#include "base/text.h"

namespace {

std::string_view WithoutTrailingBackslash(std::string_view path)
{
    if (text::EndsWithCharacter(path, '\\')) path.remove_suffix(1);
    return path;
}

}  // namespace

bool SameConfigPath(std::string_view a, std::string_view b)
{
    return text::EqualIgnoringAsciiCase(WithoutTrailingBackslash(a), WithoutTrailingBackslash(b));
}
