#include "desktop_writer.h"

#include <windows.h>
#include <shlobj.h>

#include "base/text.h"
#include "rules/link_name.h"
#include "shell/special_folder.h"

std::string LinkPathFor(const std::string& linkName)
{
    const std::string name =
        text::Contains(linkName, "\\") ? FileNameWithoutExtension(linkName) : linkName;
    return GetDesktopDirectory(CSIDL_DESKTOPDIRECTORY) + WithLinkExtension(name);
}

ShortcutPlan PlanShortcut(const std::string& linkName, const std::string& targetPath,
                          const std::optional<std::string>& arguments,
                          const std::optional<std::string>& iconLocation,
                          std::optional<int> windowStyle,
                          const std::optional<std::string>& description,
                          const std::optional<std::string>& hotkey)
{
    return PlanShortcutAt(LinkPathFor(linkName), targetPath, arguments, iconLocation, windowStyle,
                          description, hotkey);
}

bool WriteShortcut(const std::string& linkName, const std::string& targetPath,
                   const std::optional<std::string>& arguments,
                   const std::optional<std::string>& iconLocation,
                   std::optional<int> windowStyle, const std::optional<std::string>& description,
                   const std::optional<std::string>& hotkey)
{
    return WriteShortcut(PlanShortcut(linkName, targetPath, arguments, iconLocation, windowStyle,
                                      description, hotkey));
}
