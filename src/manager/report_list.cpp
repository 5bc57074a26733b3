#include "manager/report_list.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "manager/window_text.h"

namespace {

struct ListColumn {
    const char* title;
    int width;   // dialog units
};

constexpr ListColumn kColumns[] = {
    {"名称", 70}, {"位置", 60}, {"状态", 110}, {"程序", 120}, {"快捷方式", 140},
};

void SelectRow(HWND list, int row)
{
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    ::SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
}

// Each program's place in `images`, its icon added there.
std::map<std::string, int> AddIcons(HIMAGELIST images, const Shown& shown)
{
    std::map<std::string, int> imageOf;
    for (std::size_t i = 0; i < shown.icons.size(); ++i) {
        imageOf[shown.programs[i]] = ::ImageList_AddIcon(images, shown.icons[i].Get());
    }
    return imageOf;
}

void AddRow(HWND list, int index, const ListRow& row, int image)
{
    std::wstring name = Wide(row.name);
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    item.pszText = name.data();
    item.iImage = image;
    ::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    const std::string* cells[] = {&row.place, &row.status, &row.program, &row.link};
    for (int column = 1; column <= 4; ++column) {
        std::wstring text = Wide(*cells[column - 1]);
        LVITEMW cell = {};
        cell.iSubItem = column;
        cell.pszText = text.data();
        ::SendMessageW(list, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&cell));
    }
}

}  // namespace

void AddReportColumns(HWND list, const DialogUnits& units)
{
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        std::wstring title = Wide(kColumns[i].title);
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = title.data();
        column.cx = units.X(kColumns[i].width);
        column.iSubItem = i;
        ::SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}

void FillReportList(HWND list, HIMAGELIST images, const Shown& shown)
{
    const int selected = std::max(SelectedRow(list), 0);
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    ::ImageList_RemoveAll(images);
    const std::map<std::string, int> imageOf = AddIcons(images, shown);
    const std::vector<ListRow>& rows = shown.view.rows;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const auto image = imageOf.find(rows[i].program);
        AddRow(list, i, rows[i], image != imageOf.end() ? image->second : I_IMAGENONE);
    }
    if (!rows.empty()) SelectRow(list, std::min(selected, static_cast<int>(rows.size()) - 1));
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
}

int SelectedRow(HWND list)
{
    return static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}
