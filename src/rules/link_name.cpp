#include "rules/link_name.h"

#include <windows.h>
#include <shlobj.h>

#include "base/shell_routines.h"
#include "base/text.h"

std::string ShortcutLinkName(const std::string& shortcutName)
{
    char buffer[MAX_PATH] = {};
    if (!bound::SHGetSpecialFolderPathA(nullptr, buffer, CSIDL_DESKTOPDIRECTORY, FALSE)) {
        return shortcutName;
    }
    std::string folder = buffer;
    if (!text::EndsWithCharacter(folder, '\\')) folder += '\\';
    return folder + shortcutName;
}
