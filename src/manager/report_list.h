// The window's list of shortcuts: its columns, and the rows of a report put
// into it, each with its program's icon. What the rows say comes from
// list_rows; this only puts it on screen.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "manager/dialog_units.h"
#include "manager/shown_report.h"

// The five columns, as wide as their dialog units make them in the font.
void AddReportColumns(HWND list, const DialogUnits& units);

// The rows of `shown` anew, their icons in `images` (emptied first). The row
// selected before stays selected (the first one when none was), so that the
// details show at once.
void FillReportList(HWND list, HIMAGELIST images, const Shown& shown);

// The selected row, or -1.
int SelectedRow(HWND list);
