// The path comparison that follows Windows' own letter case.
#include "rules/path_compare.h"

#include <windows.h>

namespace {

std::wstring UpperWithoutTrailingBackslash(std::wstring_view path)
{
    // A path of three characters or fewer keeps its backslash, so "E:\" stays the drive root
    // instead of becoming "E:", that drive's current folder.
    if (path.size() > 3 && path.back() == L'\\') path.remove_suffix(1);
    std::wstring upper(path);
    if (!upper.empty()) ::CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    return upper;
}

}  // namespace

bool SameFileSystemPath(std::wstring_view a, std::wstring_view b)
{
    return UpperWithoutTrailingBackslash(a) == UpperWithoutTrailingBackslash(b);
}
