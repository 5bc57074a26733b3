// The window's list of shortcuts: its columns, and the rows of a report,
// each with its program's icon. What the rows say comes from list_rows; this
// only puts it on screen.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "manager/dialog_units.h"
#include "manager/shown_report.h"

// The styles the list is made with. It keeps no text of its own: it asks
// for each cell it draws or is asked for (LVN_GETDISPINFO), so a report of
// any length is put in with one message, and the window spends its time on
// the rows on screen only.
constexpr DWORD kReportListStyle = LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS;

class ReportList {
public:
    // `images` is the list's image list, which the window owns.
    ReportList(HWND list, HIMAGELIST images, const DialogUnits& units);

    // The rows of `shown`, which must outlive them (until the next Show).
    // The row selected before stays selected (the first one when none was),
    // so that the details show at once.
    void Show(const Shown& shown);

    // Fills in the cell the list asks for: its text, copied into the list's
    // own buffer (so another process reading the list gets it too), and
    // its icon.
    void Answer(LVITEMW& item) const;

    // The selected row of the report shown, or nullptr when none is.
    const ListRow* Selected() const;

private:
    int SelectedRow() const;

    HWND list_;
    HIMAGELIST images_;
    const Shown* shown_ = nullptr;
    std::vector<int> imageOfRow_;
};
