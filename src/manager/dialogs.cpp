/*
 * Runs two modal dialogs from resource templates. Each public function passes pointers to a stack
 * struct as the init parameter, and the struct outlives the dialog because DialogBoxParamW returns
 * only after EndDialog. The preview dialog lists lines and offers 写入 only when writing is allowed.
 * The places dialog ticks the places that the entry's 位置 names and shows its Start-menu folder. It
 * writes both back into the entry only on an accepted OK.
 */
#include "manager/dialogs.h"

#include "manager/control_ids.h"
#include "manager/window_text.h"
#include "rules/places.h"

namespace {

struct PreviewArgs {
    const std::string* title;
    const std::vector<std::string>* lines;
    bool canWrite;
};

INT_PTR CALLBACK PreviewProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const auto* args = reinterpret_cast<const PreviewArgs*>(lParam);
        SetText(dialog, *args->title);
        ::SetDlgItemTextW(dialog, kIdPreviewText, EditText(*args->lines).c_str());
        SetText(::GetDlgItem(dialog, IDOK), "写入(&W)");
        SetText(::GetDlgItem(dialog, IDCANCEL), args->canWrite ? "取消" : "关闭");
        ::EnableWindow(::GetDlgItem(dialog, IDOK), args->canWrite);
        ::SetFocus(::GetDlgItem(dialog, args->canWrite ? IDOK : IDCANCEL));
        // Returning FALSE keeps the dialog manager from moving the focus, so the SetFocus above
        // stands.
        return FALSE;
    }
    // Closing from the title bar or pressing Escape also arrives as IDCANCEL.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        ::EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

struct PlacesArgs {
    const std::string* section;
    ShortcutEntry* entry;
};

bool Names(const std::vector<Place>& places, Place place)
{
    for (Place named : places) {
        if (named == place) return true;
    }
    return false;
}

// FillPlaces and TakePlaces index this array and kPlaceOrder with one index, so the boxes must
// follow kPlaceOrder's order.
constexpr int kPlaceBoxes[] = {kIdDesktop, kIdStartMenu, kIdStartup};

void FillPlaces(HWND dialog, const PlacesArgs& args)
{
    SetText(dialog, "位置：[" + *args.section + "]");
    const std::vector<Place> named = ParsePlaces(args.entry->Places).places;
    const char* labels[] = {"桌面(&D)", "开始菜单(&S)", "启动(&T)"};
    for (std::size_t i = 0; i < kPlaceOrder.size(); ++i) {
        const HWND box = ::GetDlgItem(dialog, kPlaceBoxes[i]);
        SetText(box, labels[i]);
        ::SendMessageW(box, BM_SETCHECK, Names(named, kPlaceOrder[i]) ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    SetText(::GetDlgItem(dialog, kIdFolderLabel), "开始菜单文件夹(&F)（空着就是“程序”本身）：");
    SetText(::GetDlgItem(dialog, kIdFolder), args.entry->StartMenuFolder);
    SetText(::GetDlgItem(dialog, IDOK), "确定");
    SetText(::GetDlgItem(dialog, IDCANCEL), "取消");
}

// false, with the dialog left open, when no place is ticked.
bool TakePlaces(HWND dialog, ShortcutEntry& entry)
{
    std::vector<Place> places;
    for (std::size_t i = 0; i < kPlaceOrder.size(); ++i) {
        if (::IsDlgButtonChecked(dialog, kPlaceBoxes[i]) == BST_CHECKED) places.push_back(kPlaceOrder[i]);
    }
    if (places.empty()) {
        ::MessageBoxW(dialog, Wide("至少要选一个位置。").c_str(), Wide("位置").c_str(), MB_OK | MB_ICONWARNING);
        return false;
    }
    // The desktop alone is what no 位置 means: the file keeps its old look.
    const bool desktopAlone = places.size() == 1 && places[0] == Place::Desktop;
    // A 位置 that was already written stays written through PlacesValue, even for the desktop alone.
    // Only an empty one stays empty.
    entry.Places = desktopAlone && entry.Places.empty() ? std::string() : PlacesValue(places);
    // The folder is taken as typed. Empty means the Programs folder itself, as the label says.
    entry.StartMenuFolder = Narrow(TextOf(::GetDlgItem(dialog, kIdFolder)));
    return true;
}

INT_PTR CALLBACK PlacesProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        FillPlaces(dialog, *reinterpret_cast<const PlacesArgs*>(lParam));
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    const auto* args = reinterpret_cast<const PlacesArgs*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    if (LOWORD(wParam) == IDOK) {
        // Working on a copy leaves the caller's entry untouched when OK is refused for having no
        // place ticked. The dialog then stays open.
        ShortcutEntry changed = *args->entry;
        if (!TakePlaces(dialog, changed)) return TRUE;
        *args->entry = changed;
        ::EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// The result is true only for 写入. With canWrite false that button is disabled, so the result is
// false. A failed DialogBoxParamW returns -1, which also counts as not confirmed.
bool ConfirmPreview(HWND owner, const std::string& title, const std::vector<std::string>& lines, bool canWrite)
{
    PreviewArgs args{&title, &lines, canWrite};
    return ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kDialogPreview), owner,
                             PreviewProcedure, reinterpret_cast<LPARAM>(&args)) == IDOK;
}

// The entry changes only when this returns true.
bool EditPlaces(HWND owner, const std::string& section, ShortcutEntry& entry)
{
    PlacesArgs args{&section, &entry};
    return ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kDialogPlaces), owner,
                             PlacesProcedure, reinterpret_cast<LPARAM>(&args)) == IDOK;
}
