// The shortcut writer handed a link name rather than a link path: the link
// goes into the current user's desktop folder. The programs always decide
// the full path themselves; the tests write links by name.
#pragma once

#include <optional>
#include <string>

#include "shell/shortcut_writer.h"

// <desktop>\<name>.lnk: the link name's last component without its
// extension when the link name holds a backslash, else the link name; ".lnk"
// added unless the name holds it already (in any letter case).
std::string LinkPathFor(const std::string& linkName);

ShortcutPlan PlanShortcut(const std::string& linkName, const std::string& targetPath,
                          const std::optional<std::string>& arguments = std::nullopt,
                          const std::optional<std::string>& iconLocation = std::nullopt,
                          std::optional<int> windowStyle = std::nullopt,
                          const std::optional<std::string>& description = std::nullopt,
                          const std::optional<std::string>& hotkey = std::nullopt);

// WriteShortcut of that plan.
bool WriteShortcut(const std::string& linkName, const std::string& targetPath,
                   const std::optional<std::string>& arguments = std::nullopt,
                   const std::optional<std::string>& iconLocation = std::nullopt,
                   std::optional<int> windowStyle = std::nullopt,
                   const std::optional<std::string>& description = std::nullopt,
                   const std::optional<std::string>& hotkey = std::nullopt);
