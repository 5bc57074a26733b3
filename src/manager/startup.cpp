#include "manager/startup.h"

#include <windows.h>
#include <commctrl.h>

#include "base/platform_win.h"
#include "base/process_state.h"
#include "base/system_folder.h"
#include "diag/error_reporter.h"
#include "diag/log_writer.h"

void StartManager()
{
    NarrowDllSearch();
    RecordProgramPath();
    InitTextCodePage();
    // A fault is told as Restore.exe tells one: a box, and the report in
    // RestoreManager.exe.Error.log beside the program. The window writes no
    // other log, so logging on serves that file alone.
    LogSettings.LogEnabled = true;
    InstallErrorHandler();
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES;
    ::InitCommonControlsEx(&controls);
}
