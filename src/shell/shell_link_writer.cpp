/*
 * Builds a link with the shell's link object and saves it through its IPersistFile side. Only a
 * failed creation, a refused target or a failed save gives false; the other setters' results are
 * not checked.
 */
#include "shell/shell_link_writer.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "base/text_convert.h"
#include "base/win_handles.h"
#include "shell/link_fields.h"

bool SaveThroughShellLink(const ShortcutPlan& plan)
{
    ComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  link.PutVoid()))) {
        return false;
    }
    // Without a target no link is worth saving, so of all the setters only this one ends the save
    // when it fails.
    if (FAILED(link->SetPath(TextToWide(plan.targetPath).c_str()))) return false;

    link->SetWorkingDirectory(TextToWide(plan.workingDirectory).c_str());
    if (!plan.iconLocation.empty()) {
        const IconLocationParts icon = SplitIconLocation(TextToWide(plan.iconLocation));
        link->SetIconLocation(icon.path.c_str(), icon.index);
    }
    link->SetShowCmd(plan.windowStyle);
    link->SetDescription(TextToWide(plan.description).c_str());
    link->SetArguments(TextToWide(plan.arguments).c_str());
    // HotkeyCode gives 0 for empty or unreadable text, and then no hotkey is set at all.
    if (const WORD hotkey = HotkeyCode(TextToWide(plan.hotkey)); hotkey != 0) {
        link->SetHotkey(hotkey);
    }

    const ComPtr<IPersistFile> file = link.As<IPersistFile>(IID_IPersistFile);
    return file && SUCCEEDED(file->Save(TextToWide(plan.linkPath).c_str(), TRUE));
}
