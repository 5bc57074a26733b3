/*
 * Puts a report's rows into a list view that holds no text of its own. Show gives the list only a
 * row count and rebuilds the icons, and Answer fills each cell when the list asks for it, reading
 * rows through the pointer Show keeps. Because Answer and Selected read through that pointer, the
 * Shown passed to Show must stay alive until the next Show. imageOfRow_ maps each row to its
 * image-list index and is rebuilt on every Show, after the image list is emptied.
 */
#include "manager/report_list.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

#include "manager/window_text.h"

namespace {

struct ListColumn {
    const char* title;
    int width;   // dialog units
};

// The order here is the subitem index CellText switches on: column 0 is the name and column 4 is
// the link.
constexpr ListColumn kColumns[] = {
    {"名称", 70}, {"位置", 60}, {"状态", 110}, {"程序", 120}, {"快捷方式", 140},
};

void AddColumns(HWND list, const DialogUnits& units)
{
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        std::wstring title = Wide(kColumns[i].title);
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = title.data();
        // Widths are stored in dialog units and turned into pixels here, so the columns scale with
        // the dialog font.
        column.cx = units.X(kColumns[i].width);
        column.iSubItem = i;
        ::SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}

// A row of -1 applies the state to every item, which Show uses to clear the old selection.
void SetRowState(HWND list, int row, UINT state)
{
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = state;
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// The cell's text: 名称, 位置, 状态, 程序, 快捷方式.
const std::string& CellText(const ListRow& row, int column)
{
    switch (column) {
    case 1: return row.place;
    case 2: return row.status;
    case 3: return row.program;
    case 4: return row.link;
    default: return row.name;
    }
}

}  // namespace

ReportList::ReportList(HWND list, HIMAGELIST images, const DialogUnits& units) : list_(list), images_(images)
{
    AddColumns(list_, units);
}

void ReportList::Show(const Shown& shown)
{
    // The old selection is read before the count changes; no selection (-1) becomes row 0, so the
    // first row gets picked.
    const int selected = std::max(SelectedRow(), 0);
    ::ImageList_RemoveAll(images_);
    std::map<std::string, int> imageOf;
    // AddIcons fills programs and icons together, so index i of one belongs to index i of the
    // other.
    for (std::size_t i = 0; i < shown.icons.size(); ++i) {
        imageOf[shown.programs[i]] = ::ImageList_AddIcon(images_, shown.icons[i].Get());
    }
    const std::vector<ListRow>& rows = shown.view.rows;
    imageOfRow_.clear();
    for (const ListRow& row : rows) {
        const auto image = imageOf.find(row.program);
        // A row whose program has no icon gets I_IMAGENONE, so no image is drawn for it.
        imageOfRow_.push_back(image != imageOf.end() ? image->second : I_IMAGENONE);
    }
    shown_ = &shown;
    SetRowState(list_, -1, 0);
    ::SendMessageW(list_, LVM_SETITEMCOUNT, rows.size(), 0);
    if (!rows.empty()) {
        // The old row is clamped to the new last row: with 3 rows and row 7 selected before, row 2
        // is selected.
        const int row = std::min(selected, static_cast<int>(rows.size()) - 1);
        SetRowState(list_, row, LVIS_SELECTED | LVIS_FOCUSED);
        ::SendMessageW(list_, LVM_ENSUREVISIBLE, row, FALSE);
    }
    ::InvalidateRect(list_, nullptr, TRUE);
}

void ReportList::Answer(LVITEMW& item) const
{
    // A request before any Show, or for a row outside the shown rows, leaves the item untouched.
    if (shown_ == nullptr || item.iItem < 0 || item.iItem >= static_cast<int>(shown_->view.rows.size())) return;
    const ListRow& row = shown_->view.rows[static_cast<std::size_t>(item.iItem)];
    if ((item.mask & LVIF_TEXT) != 0 && item.pszText != nullptr && item.cchTextMax > 0) {
        const std::wstring text = Wide(CellText(row, item.iSubItem));
        // One unit is kept for the terminator: with cchTextMax 5 and a 9-unit text, 4 units are
        // copied.
        const std::size_t units = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
        std::copy_n(text.data(), units, item.pszText);
        item.pszText[units] = L'\0';
    }
    // Only the first column carries the program's icon.
    if ((item.mask & LVIF_IMAGE) != 0) item.iImage = item.iSubItem == 0 ? imageOfRow_[static_cast<std::size_t>(item.iItem)] : I_IMAGENONE;
}

const ListRow* ReportList::Selected() const
{
    const int row = SelectedRow();
    if (shown_ == nullptr || row < 0 || row >= static_cast<int>(shown_->view.rows.size())) return nullptr;
    return &shown_->view.rows[static_cast<std::size_t>(row)];
}

int ReportList::SelectedRow() const
{
    // Searching from -1 finds the first selected item, or -1 when none is; LVS_SINGLESEL allows at
    // most one.
    return static_cast<int>(::SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}
