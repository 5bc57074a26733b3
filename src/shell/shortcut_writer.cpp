#include "shell/shortcut_writer.h"

#include <windows.h>
#include <objbase.h>

#include <cstring>

#include "base/automation.h"
#include "base/shell_path.h"
#include "base/system_folder.h"
#include "base/text.h"
#include "base/text_convert.h"
#include "base/win_handles.h"
#include "shell/path_parts.h"
#include "shell/set_aside_link.h"
#include "shell/shell_link_writer.h"

namespace {

// The script host's shell object, made the one way both the writer and the
// question which writer a machine uses make it. Its type library is the
// system's own, named in full: a bare name is looked for beside the program
// and in the current folder first, so a wshom.ocx left there would decide
// which class is made, or silently take the shell object away.
bool CreateShellObject(AutomationObject& shell)
{
    const std::string library = SystemFolderFile("wshom.ocx");
    return !library.empty() && shell.CreateFromClass("WshShell", library);
}

// Builds the link from a fresh shortcut object and saves it; true when saved.
bool SaveShortcut(const ShortcutPlan& plan)
{
    ComScope com;
    AutomationObject shell;
    // Hardened machines unregister the script host's objects, and the script
    // host itself is on its way out of Windows: the shell's own link object
    // makes the same link there.
    if (!CreateShellObject(shell)) return SaveThroughShellLink(plan);
    AutomationObject shortcut = shell.CallMethod("CreateShortcut", {plan.linkPath});
    shell.Release();
    if (shortcut.IsEmpty()) return false;
    if (!shortcut.PutProperty("TargetPath", plan.targetPath)) return false;

    // The shell object refuses some values (under Wine an icon without an
    // index, an empty hotkey); the link is still worth saving without them.
    shortcut.PutProperty("WorkingDirectory", plan.workingDirectory);
    shortcut.PutProperty("IconLocation", plan.iconLocation);
    shortcut.PutProperty("WindowStyle", static_cast<std::int32_t>(plan.windowStyle));
    shortcut.PutProperty("Description", plan.description);
    shortcut.PutProperty("Arguments", plan.arguments);
    shortcut.PutProperty("Hotkey", plan.hotkey);
    return shortcut.CallMethodForEffect("Save");
}

std::string DefaultIconFor(const std::string& targetPath)
{
    if (FileExtension(targetPath).empty()) return "SHELL32.dll,4";
    return targetPath + ",0";
}

// A device answers to its name in every folder: it looks like an old link,
// but it can never be moved aside.
bool NamesDevice(const std::string& path)
{
    char full[MAX_PATH] = {};
    char* filePart = nullptr;
    const DWORD length = ::GetFullPathNameA(path.c_str(), sizeof full, full, &filePart);
    return length > 0 && length < sizeof full && std::strncmp(full, "\\\\.\\", 4) == 0;
}

bool HoldsCharacterNoFileNameMay(const std::string& path)
{
    const std::size_t slash = text::FindLast(path, '\\');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (const char c : {'*', '?', '<', '>', '|', '"'}) {
        if (text::Contains(name, std::string(1, c))) return true;
    }
    return false;
}

}  // namespace

ShortcutPlan PlanShortcutAt(const std::string& linkPath, const std::string& targetPath,
                            const std::optional<std::string>& arguments,
                            const std::optional<std::string>& iconLocation,
                            std::optional<int> windowStyle,
                            const std::optional<std::string>& description,
                            const std::optional<std::string>& hotkey)
{
    ShortcutPlan plan;
    plan.linkPath = linkPath;
    plan.targetPath = targetPath;
    plan.workingDirectory = ParentDirectoryOf(targetPath);
    plan.iconLocation = iconLocation ? *iconLocation : DefaultIconFor(targetPath);
    plan.windowStyle = windowStyle.value_or(0);
    plan.description = description.value_or("");
    plan.arguments = arguments.value_or("");
    plan.hotkey = hotkey.value_or("");
    return plan;
}

bool LinkPathTooLong(const std::string& linkPath) { return WideLength(linkPath) >= MAX_PATH; }

LinkRefusal PredictLinkRefusal(const ShortcutPlan& plan)
{
    if (plan.workingDirectory.empty()) return LinkRefusal::NoWorkingFolder;
    if (LinkPathTooLong(plan.linkPath)) return LinkRefusal::PathTooLong;
    // The same look SetAsideLink takes: only a free name or a movable file
    // lets the link be made.
    switch (InspectOldLink(plan.linkPath)) {
    case OldLink::None:
        return LinkRefusal::None;
    case OldLink::Movable:
        return NamesDevice(plan.linkPath) ? LinkRefusal::DeviceName : LinkRefusal::None;
    case OldLink::ReadOnly:
        return LinkRefusal::OldLinkReadOnly;
    case OldLink::Folder:
        return LinkRefusal::FolderInTheWay;
    case OldLink::Unknown:
        break;
    }
    if (HoldsCharacterNoFileNameMay(plan.linkPath)) return LinkRefusal::InvalidName;
    return LinkRefusal::CannotLook;
}

bool WriteShortcut(const ShortcutPlan& plan)
{
    // A target without a folder gives no working directory and no link; the
    // old link is not touched.
    if (plan.workingDirectory.empty()) return false;
    // Windows saves no file at a path past 259 characters (Wine would), and
    // what lies there cannot be looked at: no link, on every system alike.
    if (LinkPathTooLong(plan.linkPath)) return false;

    SetAsideLink oldLink(plan.linkPath);
    if (!oldLink.Ready()) return false;
    if (!SaveShortcut(plan)) return false;
    oldLink.Discard();
    return true;
}

ShortcutWriterKind WriterThisMachineUses()
{
    ComScope com;
    AutomationObject shell;
    return CreateShellObject(shell) ? ShortcutWriterKind::ShellObject
                                    : ShortcutWriterKind::ShellLink;
}
