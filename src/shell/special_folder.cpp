#include "shell/special_folder.h"

#include <windows.h>

#include <cstring>

#include "base/process_state.h"
#include "base/shell_routines.h"
#include "base/text_convert.h"

namespace {

constexpr int kMaxPathUnits = 260;

// Room for a full-length path, the backslash added to it and the terminator.
using PathBuffer = wchar_t[kMaxPathUnits + 2];

}  // namespace

ByteBuffer GetSpecialFolder(int csidl)
{
    PathBuffer buffer = {};
    if (!bound::SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE)) return {};
    std::size_t n = static_cast<std::size_t>(::lstrlenW(buffer));
    if (n == 0) return {};
    if (buffer[n - 1] != L'\\') buffer[n++] = L'\\';
    // The units and one zero unit, as bytes.
    ByteBuffer bytes((n + 1) * sizeof(wchar_t), 0);
    std::memcpy(bytes.data(), buffer, n * sizeof(wchar_t));
    return bytes;
}

std::string GetDesktopDirectory(int csidl)
{
    return WideBytesToText(GetSpecialFolder(csidl), static_cast<UINT>(TextCodePage));
}
