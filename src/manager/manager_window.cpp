/*
 * Runs the manager's main window: a list of config.ini's sections and places, with notes, details,
 * a progress bar and action buttons. Each long job (check, restore run, capture, write) runs on
 * one worker thread while job_ says which; the worker hands its result back by posting a message
 * with an owned pointer, and each handler calls End before anything else so the next job can
 * start. A folder watch, debounced by a timer, re-checks config.ini when its stamp differs from
 * the shown one. Closing waits for the running job, and dialogs count in modal_ so that neither
 * closing nor a refresh happens under them.
 */
#include "manager/manager_window.h"

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/fault.h"
#include "base/program_path.h"
#include "base/system_folder.h"
#include "config_tool/capture.h"
#include "config_tool/capture_print.h"
#include "config_tool/capture_reading.h"
#include "config_tool/check.h"
#include "config_tool/progress.h"
#include "config_tool/run.h"
#include "manager/control_ids.h"
#include "manager/dialog_units.h"
#include "manager/dialogs.h"
#include "manager/folder_watch.h"
#include "manager/list_rows.h"
#include "manager/report_list.h"
#include "manager/section_edits.h"
#include "manager/shown_report.h"
#include "manager/startup.h"
#include "manager/window_text.h"
#include "manager/worker.h"
#include "rules/config_reading.h"

namespace {

// Registered by Register and used by Create.
constexpr wchar_t kWindowClass[] = L"RestoreManagerWindow";

// What the worker posts to the window.
enum : UINT {
    // Each message whose LPARAM is a pointer hands ownership to the handler, which takes it back
    // with TakeOwned; the values start above WM_APP so they cannot clash with system messages.
    kCheckDone = WM_APP + 1,   // LPARAM: Shown*
    kRunDone,                  // LPARAM: Shown*
    kPredicted,                // LPARAM: Shown*, what the restore is about to make
    kWorkProgress,             // WPARAM: sections done, LPARAM: of how many
    kRunStage,                 // WPARAM: RunStage, LPARAM: seconds waited
    kCapturePrepared,          // LPARAM: Capture*; WPARAM: 1 when adding
    kWriteDone,                // LPARAM: std::string*, why nothing was written, or ""
    kFolderChanged,            // from the folder watch
};

// Timer id for the debounce; each kFolderChanged re-arms it with the same id, so a burst of
// changes fires it once, 400 ms after the last.
constexpr UINT_PTR kDebounceTimer = 1;
constexpr UINT kDebounceMs = 400;

constexpr unsigned long kProgressEveryMs = 250;

// Tells the window how far a model is, at the console's pace: each step of
// the bar costs the window a repaint, which it would otherwise take from the
// model's own time.
WorkProgress ProgressTo(HWND window)
{
    // The pace is held in a shared pointer, so every copy of the returned callback shares one
    // pacing state and one start time.
    auto pace = std::make_shared<ProgressPace>(kProgressEveryMs);
    const DWORD start = ::GetTickCount();
    return [window, pace, start](int done, int total) {
        // Elapsed milliseconds come from an unsigned difference, which stays right across the tick
        // count's wrap; done and total travel in WPARAM and LPARAM.
        if (pace->Due(::GetTickCount() - start, done, total)) ::PostMessageW(window, kWorkProgress, done, total);
    };
}

// While Restore.exe runs nothing can be counted: the bar only shows that
// work goes on.
void ShowMarquee(HWND progress, bool on)
{
    // The style bit and the message go together: PBS_MARQUEE must be set for PBM_SETMARQUEE to
    // animate, and clearing it returns the bar to counted mode.
    const LONG_PTR style = ::GetWindowLongPtrW(progress, GWL_STYLE);
    ::SetWindowLongPtrW(progress, GWL_STYLE, on ? (style | PBS_MARQUEE) : (style & ~LONG_PTR{PBS_MARQUEE}));
    ::SendMessageW(progress, PBM_SETMARQUEE, on, 0);
}

// A read-only text lets Tab, Enter and Escape go on to the window, as a
// dialog's other controls do: a multi-line edit would keep Tab, and the
// keyboard would be caught in it.
LRESULT CALLBACK ReadOnlyTextProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR)
{
    // Lets the edit answer WM_GETDLGCODE, then strips DLGC_WANTALLKEYS so that IsDialogMessage in
    // the message loop handles those keys.
    const LRESULT result = ::DefSubclassProc(control, message, wParam, lParam);
    return message == WM_GETDLGCODE ? (result & ~LRESULT{DLGC_WANTALLKEYS}) : result;
}

// At most one job runs at a time; None means the worker is idle.
enum class Job { None, Check, Run, Capture, Write };

// While a dialog or box of the window is open, the window is not closed
// under it (a WM_CLOSE can still come from outside): the code that opened
// it goes on with the window when it returns.
class ModalScope {
public:
    explicit ModalScope(int& count) : count_(count) { ++count_; }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    ~ModalScope() { --count_; }

private:
    // Refers to the window's modal_ counter, so the scope must not outlive the window.
    int& count_;
};

class ManagerWindow {
public:
    static bool Register(HINSTANCE instance);
    static HWND Create(HINSTANCE instance);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    HWND AddControl(const wchar_t* windowClass, int id, std::string_view text, DWORD style, DWORD exStyle = 0);
    void Layout();
    void MinimumSize(MINMAXINFO& info) const;

    void Command(int id);
    void Notify(NMHDR& header);
    bool Close();

    // Work handed to the worker, and what it posts back.
    bool Launch(Job job, std::string_view doing, std::function<void()> work);
    void End();
    void StartCheck();
    void StartRun();
    void StartCapture();
    void StartAdd(std::vector<std::wstring> files);
    void StartWrite(std::function<std::string()> write);
    void CheckDone(std::unique_ptr<Shown> shown);
    void CapturePrepared(std::unique_ptr<Capture> capture, bool adding);
    void WriteDone(std::unique_ptr<std::string> failure);
    void ShowProgress(int done, int total);
    void ShowRunStage(RunStage stage, unsigned long seconds);

    void Show(std::unique_ptr<Shown> shown);
    void ShowDetails();
    void EnableActions();
    void Tell(std::string_view text);

    void OpenInNotepad();
    void ChooseProgram();
    void DropFiles(HDROP drop);
    void ChangePlaces();
    void DeleteSection();
    const ConfigSection* SelectedSection() const;
    void ConfigMayHaveChanged();

    HWND window_ = nullptr;
    std::optional<DialogUnits> units_;
    HWND list_ = nullptr;
    HWND message_ = nullptr;
    HWND notesLabel_ = nullptr;
    HWND notes_ = nullptr;
    HWND detailsLabel_ = nullptr;
    HWND details_ = nullptr;
    HWND progress_ = nullptr;
    HWND status_ = nullptr;
    std::vector<HWND> buttons_;
    HWND focus_ = nullptr;   // the control that had the keyboard when the window was left
    int modal_ = 0;          // dialogs and boxes open over the window
    // The window owns it; it outlives the list view, which goes with the window before this object
    // is deleted at WM_NCDESTROY.
    UniqueImageList images_;
    std::optional<ReportList> rows_;

    std::string folder_;
    std::string configPath_;
    std::string restorePath_;
    Worker worker_;
    Job job_ = Job::None;
    // A fresh one is made for each run and handed to the worker as a raw pointer; it is kept here
    // until the next run, so that pointer stays valid.
    std::unique_ptr<StopRequest> stop_;
    // Set once the user asked to close while a job ran; the job's done handler then destroys the
    // window instead of showing its result.
    bool closing_ = false;
    bool refreshWanted_ = false;   // config.ini changed while the worker ran
    // config.ini's stamp when the shown report was taken; ConfigMayHaveChanged compares against
    // it.
    FileStamp shownStamp_;
    std::unique_ptr<Shown> shown_;
    FolderWatch watch_;
};

struct ActionButton {
    int id;
    const char* text;
};

// This order is both the tab order and the left-to-right layout; Layout indexes kButtons in step
// with buttons_.
constexpr ActionButton kButtons[] = {
    {kIdRestore, "恢复(&R)"},       {kIdBackup, "备份(&B)..."}, {kIdRefresh, "刷新(&F)"},
    {kIdEditConfig, "编辑 config.ini(&E)"}, {kIdAdd, "添加(&A)..."}, {kIdPlaces, "位置(&P)..."},
    {kIdDelete, "删除(&D)"},
};

// The icon comes from resource 1 at both the large and the small size; COLOR_BTNFACE + 1 is how
// Win32 names a system colour as a class brush.
bool ManagerWindow::Register(HINSTANCE instance)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                          ::GetSystemMetrics(SM_CXSMICON),
                                                          ::GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    return ::RegisterClassExW(&windowClass) != 0;
}

HWND ManagerWindow::Create(HINSTANCE instance)
{
    // The window takes the object over as it is made (WM_NCCREATE) and
    // deletes it as it goes (WM_NCDESTROY); never made, it is freed here.
    auto self = std::make_unique<ManagerWindow>();
    // WS_EX_ACCEPTFILES brings the WM_DROPFILES that DropFiles handles; WS_CLIPCHILDREN keeps the
    // full redraw in Layout from painting over the controls.
    return ::CreateWindowExW(WS_EX_ACCEPTFILES, kWindowClass, Wide("Restore 快捷方式管理").c_str(),
                             WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, instance, &self);
}

LRESULT CALLBACK ManagerWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* owner =
            static_cast<std::unique_ptr<ManagerWindow>*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Ownership moves to the window here; from now on only WM_NCDESTROY deletes the object.
        ManagerWindow* self = owner->release();
        self->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<ManagerWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, have no object yet and go
    // to the default procedure.
    if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
    const LRESULT result = self->Handle(message, wParam, lParam);
    // The object is deleted after Handle has seen WM_NCDESTROY, and the pointer is cleared first
    // so no later message reaches a freed object.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete self;
    }
    return result;
}

LRESULT ManagerWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        CreateControls();
        // The first check starts during creation, so the list fills without the user doing
        // anything; its result arrives as kCheckDone.
        StartCheck();
        return 0;
    case WM_SIZE: Layout(); return 0;
    case WM_ACTIVATE:
        // The keyboard comes back to the control that had it, as in a dialog.
        if (LOWORD(wParam) == WA_INACTIVE) {
            focus_ = ::GetFocus();
        } else {
            ::SetFocus(focus_ != nullptr && ::IsChild(window_, focus_) ? focus_ : list_);
        }
        return 0;
    case WM_GETMINMAXINFO:
        MinimumSize(*reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_COMMAND: Command(LOWORD(wParam)); return 0;
    case WM_NOTIFY: Notify(*reinterpret_cast<NMHDR*>(lParam)); return 0;
    case WM_DROPFILES: DropFiles(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_CLOSE:
        // Close may refuse, or leave the destruction to whichever done handler ends the running
        // job.
        if (Close()) ::DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        // The watch thread is stopped and joined here, while the window it posts to still exists.
        watch_.Stop();
        ::PostQuitMessage(0);
        return 0;
    case WM_TIMER:
        // Only the debounce timer is handled; ConfigMayHaveChanged kills it itself.
        if (wParam == kDebounceTimer) ConfigMayHaveChanged();
        return 0;
    case kFolderChanged:
        // Editors write a file in several steps: wait until they are done.
        ::SetTimer(window_, kDebounceTimer, kDebounceMs, nullptr);
        return 0;
    case kCheckDone:
    // Both end the same way: End, then Show the report unless the window is closing.
    case kRunDone: CheckDone(TakeOwned<Shown>(lParam)); return 0;
    case kPredicted: {
        // While Restore.exe runs, the list shows what it is to make.
        std::unique_ptr<Shown> predicted = TakeOwned<Shown>(lParam);
        // When closing, the owned report is freed without being shown.
        if (!closing_) Show(std::move(predicted));
        return 0;
    }
    // WPARAM 1 marks an add rather than a backup, which changes only the preview's title.
    case kCapturePrepared: CapturePrepared(TakeOwned<Capture>(lParam), wParam != 0); return 0;
    case kWriteDone: WriteDone(TakeOwned<std::string>(lParam)); return 0;
    case kWorkProgress: ShowProgress(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case kRunStage: ShowRunStage(static_cast<RunStage>(wParam), static_cast<unsigned long>(lParam)); return 0;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

HWND ManagerWindow::AddControl(const wchar_t* windowClass, int id, std::string_view text, DWORD style,
                               DWORD exStyle)
{
    const HWND control =
        ::CreateWindowExW(exStyle, windowClass, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                          window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          ::GetModuleHandleW(nullptr), nullptr);
    // A control that cannot be made raises a fault naming its id and class; otherwise the dialog
    // font from units_ is set on it, so units_ must exist before any control is made.
    if (control == nullptr) RaiseWindowFault(id, Narrow(windowClass));
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(units_->Font()), FALSE);
    return control;
}

// Created in tab order: the buttons, the list, the notes, the details.
void ManagerWindow::CreateControls()
{
    // units_ comes first: AddControl and every size need its font.
    units_.emplace(window_);
    const ProgramPath& program = CurrentProgramPath();
    folder_ = program.runDirectory;
    configPath_ = ConfigPathIn(folder_);
    // All paths come from the program's run directory, so config.ini and Restore.exe are looked
    // for beside the manager.
    restorePath_ = folder_ + "\\Restore.exe";

    for (const ActionButton& button : kButtons) {
        buttons_.push_back(AddControl(WC_BUTTONW, button.id, button.text, WS_TABSTOP | BS_PUSHBUTTON));
    }
    message_ = AddControl(WC_STATICW, kIdMessage, "", SS_LEFT | SS_NOPREFIX);
    // The list shares the image list the window owns, and does not destroy it.
    list_ = AddControl(WC_LISTVIEWW, kIdList, "", WS_TABSTOP | kReportListStyle, WS_EX_CLIENTEDGE);
    ::SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
                   LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    // Icons are the system's small-icon size, 32-bit with a mask, with room for 16 and growing by
    // 16.
    images_.Reset(::ImageList_Create(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                     ILC_COLOR32 | ILC_MASK, 16, 16));
    ::SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_.Get()));
    // rows_ is made only after the list, the image list and the units all exist.
    rows_.emplace(list_, images_.Get(), *units_);
    const DWORD readOnlyText = WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
    notesLabel_ = AddControl(WC_STATICW, kIdNotesLabel, "警告和提示(&W)：", SS_LEFT);
    notes_ = AddControl(WC_EDITW, kIdNotes, "", readOnlyText, WS_EX_CLIENTEDGE);
    detailsLabel_ = AddControl(WC_STATICW, kIdDetailsLabel, "选中的一节(&I)：", SS_LEFT);
    // Only the details pane scrolls sideways, since its lines are the text report's and are not
    // wrapped.
    details_ = AddControl(WC_EDITW, kIdDetails, "", readOnlyText | WS_HSCROLL | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
    ::SetWindowSubclass(notes_, ReadOnlyTextProcedure, 0, 0);
    ::SetWindowSubclass(details_, ReadOnlyTextProcedure, 0, 0);
    // Hidden until a job starts; Layout gives it height only while it is visible.
    progress_ = AddControl(PROGRESS_CLASSW, kIdProgress, "", 0);
    ::ShowWindow(progress_, SW_HIDE);
    status_ = AddControl(STATUSCLASSNAMEW, kIdStatus, "", SBARS_SIZEGRIP);

    // Sized from the font, then shown by the caller.
    RECT frame = {0, 0, units_->X(470), units_->Y(300)};
    ::AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_ACCEPTFILES);
    ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The trailing backslash names the folder itself; a failed watch only costs the automatic
    // refresh, as the message says.
    if (!watch_.Start(window_, kFolderChanged, Wide(folder_ + "\\"))) {
        Tell("看不到 config.ini 所在文件夹的变化：改了 config.ini 以后请按 F5 刷新。");
    }
}

void ManagerWindow::Layout()
{
    // Nothing is laid out until CreateControls has made the units.
    if (!units_) return;
    const DialogUnits& u = *units_;
    RECT client = {};
    ::GetClientRect(window_, &client);
    ::SendMessageW(status_, WM_SIZE, 0, 0);
    RECT statusRect = {};
    ::GetWindowRect(status_, &statusRect);
    const int bottom = client.bottom - (statusRect.bottom - statusRect.top);
    const int left = u.X(7);
    const int right = client.right - u.X(7);
    const int width = right - left;

    int x = left;
    int y = u.Y(7);
    const int buttonHeight = u.Y(14);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // Each button is at least 50 dialog units wide, or its text plus 12 units of margin, so
        // widths follow the font; x then moves on by that width plus a 4-unit gap.
        const int buttonWidth = std::max(u.X(50), u.TextWidth(Wide(kButtons[i].text)) + u.X(12));
        ::MoveWindow(buttons_[i], x, y, buttonWidth, buttonHeight, TRUE);
        x += buttonWidth + u.X(4);
    }
    y += buttonHeight + u.Y(4);
    ::MoveWindow(message_, left, y, width, u.Y(18), TRUE);
    y += u.Y(18) + u.Y(2);

    // Space is given from the bottom up: the status bar, a 4-unit gap, the progress bar when
    // shown, then an 80-unit panel of notes and details; the list takes what remains, at least 30
    // units tall.
    const int progressHeight = ::IsWindowVisible(progress_) ? u.Y(8) : 0;
    const int panelHeight = u.Y(80);
    const int panelTop = bottom - u.Y(4) - progressHeight - panelHeight;
    ::MoveWindow(list_, left, y, width, std::max(u.Y(30), panelTop - u.Y(4) - y), TRUE);

    // Notes and details split the width evenly around a 4-unit gap, each with a 10-unit label
    // above its edit.
    const int half = (width - u.X(4)) / 2;
    const int labelHeight = u.Y(10);
    ::MoveWindow(notesLabel_, left, panelTop, half, labelHeight, TRUE);
    ::MoveWindow(notes_, left, panelTop + labelHeight, half, panelHeight - labelHeight, TRUE);
    ::MoveWindow(detailsLabel_, left + half + u.X(4), panelTop, half, labelHeight, TRUE);
    ::MoveWindow(details_, left + half + u.X(4), panelTop + labelHeight, half, panelHeight - labelHeight, TRUE);
    // The progress bar sits 2 units above the status bar.
    if (progressHeight > 0) ::MoveWindow(progress_, left, bottom - u.Y(2) - progressHeight, width, progressHeight, TRUE);
    // What the controls left behind where they stood goes too.
    ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void ManagerWindow::MinimumSize(MINMAXINFO& info) const
{
    if (!units_) return;
    // The minimum client size is 360 by 220 dialog units, grown to a window size by the frame.
    RECT frame = {0, 0, units_->X(360), units_->Y(220)};
    ::AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_ACCEPTFILES);
    info.ptMinTrackSize.x = frame.right - frame.left;
    info.ptMinTrackSize.y = frame.bottom - frame.top;
}

void ManagerWindow::Command(int id)
{
    switch (id) {
    case kIdRefresh: StartCheck(); break;
    case kIdRestore: StartRun(); break;
    case kIdBackup: StartCapture(); break;
    case kIdEditConfig: OpenInNotepad(); break;
    case kIdAdd: ChooseProgram(); break;
    case kIdPlaces: ChangePlaces(); break;
    case kIdDelete: DeleteSection(); break;
    case IDOK:
        // Enter on the list opens the selected section's places.
        if (::GetFocus() == list_) ChangePlaces();
        break;
    }
}

void ManagerWindow::Notify(NMHDR& header)
{
    if (header.idFrom != kIdList) return;
    // The list asks for cell contents through LVN_GETDISPINFOW, and rows_ fills them in from the
    // shown report.
    if (header.code == LVN_GETDISPINFOW) {
        rows_->Answer(reinterpret_cast<NMLVDISPINFOW&>(header).item);
    } else if (header.code == LVN_ITEMCHANGED) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Only a change of the selected bit counts; focus and other state changes would otherwise
        // redo the details for nothing.
        if ((change.uChanged & LVIF_STATE) != 0 && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) != 0) {
            ShowDetails();
            EnableActions();
        }
    } else if (header.code == NM_DBLCLK || header.code == NM_RETURN) {
        ChangePlaces();
    }
}

// Closing while the worker runs waits for it: a restore is asked about
// first, and then only the wait for Restore.exe is given up (it runs on).
bool ManagerWindow::Close()
{
    // Under a dialog the close is refused outright; the request is dropped, not queued.
    if (modal_ > 0) return false;
    if (job_ == Job::None) return true;
    if (job_ == Job::Run) {
        const ModalScope modal(modal_);
        const int answer = ::MessageBoxW(
            window_, Wide("恢复还没有做完。现在关闭窗口吗？\r\n\r\nRestore.exe 会自己运行完，只是这个窗口不再等它的结果。").c_str(),
            Wide("关闭窗口").c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        if (answer != IDYES) return false;
        // The restore may have ended while the box was open.
        if (job_ == Job::None) return true;
        // Only a run gets a stop request; other jobs are simply waited for.
        if (stop_) stop_->Request();
    }
    closing_ = true;
    Tell("正在关闭：等手上的工作停下……");
    // false keeps the window; the job's done handler destroys it once the worker stops.
    return false;
}

bool ManagerWindow::Launch(Job job, std::string_view doing, std::function<void()> work)
{
    // Refused while any job runs or the window is closing; a false return means the work never
    // started.
    if (job_ != Job::None || closing_) return false;
    if (!worker_.Start(std::move(work))) {
        Tell("没能开始工作：系统不给新的线程（内存不够？）。");
        return false;
    }
    job_ = job;
    Tell(doing);
    ::SendMessageW(progress_, PBM_SETPOS, 0, 0);
    ::ShowWindow(progress_, SW_SHOW);
    // The progress bar just became visible, so Layout makes room for it.
    Layout();
    EnableActions();
    return true;
}

void ManagerWindow::End()
{
    // The worker is waited for before job_ is cleared, so the next Launch starts only after it.
    worker_.Wait();
    job_ = Job::None;
    ShowMarquee(progress_, false);
    ::ShowWindow(progress_, SW_HIDE);
    Layout();
    EnableActions();
}

void ManagerWindow::StartCheck()
{
    const HWND window = window_;
    // The lambda copies the handle and the path; it runs on the worker and reads no member of this
    // object.
    const std::string config = configPath_;
    Launch(Job::Check, "正在检查 config.ini……", [window, config] {
        PostOwned(window, kCheckDone, ShownCheck(config, ProgressTo(window)));
    });
}

void ManagerWindow::StartRun()
{
    // Checked before stop_ is replaced, since a running job's worker may still hold the old
    // StopRequest.
    if (job_ != Job::None) return;
    stop_ = std::make_unique<StopRequest>();
    const HWND window = window_;
    const std::string config = configPath_;
    const std::string restore = restorePath_;
    // The worker keeps only a raw pointer; stop_ outlives the job because it is replaced only
    // above, when no job runs.
    const StopRequest* stop = stop_.get();
    Launch(Job::Run, "正在检查 config.ini，然后运行 Restore.exe……", [window, config, restore, stop] {
        RunWatch watch;
        watch.checked = ProgressTo(window);
        watch.readBack = ProgressTo(window);
        watch.progress = [window](const RunProgress& progress) {
            ::PostMessageW(window, kRunStage, static_cast<WPARAM>(progress.stage), progress.secondsWaited);
        };
        // The prediction is posted as soon as it exists, so the list shows what the restore will
        // make before Restore.exe ends.
        watch.predicted = [window](const CheckReport& prediction) {
            PostOwned(window, kPredicted, ShownOf(prediction));
        };
        watch.stop = stop;
        PostOwned(window, kRunDone, ShownRun(restore, config, watch));
    });
}

void ManagerWindow::StartCapture()
{
    const HWND window = window_;
    const std::string config = configPath_;
    Launch(Job::Capture, "正在读桌面、开始菜单和启动文件夹里的快捷方式……", [window, config] {
        CaptureOptions options;
        options.startMenu = true;
        // A dry run: the capture only prepares its plan, and writing waits for the user's
        // confirmation in CapturePrepared.
        options.dryRun = true;
        PostOwned(window, kCapturePrepared, std::make_unique<Capture>(PrepareCapture(config, options)));
    });
}

void ManagerWindow::StartAdd(std::vector<std::wstring> files)
{
    const HWND window = window_;
    const std::string config = configPath_;
    // Runs as a Capture job, so it ends in CapturePrepared like a backup, with WPARAM 1 marking it
    // as an add.
    Launch(Job::Capture, "正在读要添加的程序……", [window, config, files] {
        auto capture = std::make_unique<Capture>(PrepareCaptureOf(config, ReadHandedFiles(files), false));
        PostOwned(window, kCapturePrepared, std::move(capture), 1);
    });
}

void ManagerWindow::StartWrite(std::function<std::string()> write)
{
    const HWND window = window_;
    // The write returns an empty string on success, or the line telling why nothing was written.
    Launch(Job::Write, "正在写 config.ini……", [window, write] { PostOwned(window, kWriteDone, std::make_unique<std::string>(write())); });
}

void ManagerWindow::CheckDone(std::unique_ptr<Shown> shown)
{
    // End comes first in every done handler, so the worker is finished and job_ cleared before a
    // new job or destruction.
    End();
    if (closing_) {
        ::DestroyWindow(window_);
        return;
    }
    Show(std::move(shown));
    // A change seen during the job is acted on now that the worker is free.
    if (refreshWanted_) ConfigMayHaveChanged();
}

void ManagerWindow::CapturePrepared(std::unique_ptr<Capture> capture, bool adding)
{
    End();
    if (closing_) {
        ::DestroyWindow(window_);
        return;
    }
    // A refusal is only told; no preview opens and nothing is written.
    if (capture->refusal != ConfigRefusal::None) {
        Tell(RefusalLine(configPath_, capture->refusal, capture->config.folder));
        return;
    }
    CaptureFacts facts;
    // The preview reports a dry run, with the file's existence and encoding taken from the
    // prepared capture.
    facts.dryRun = true;
    facts.fileExisted = capture->config.exists;
    facts.encoding = capture->config.encoding;
    const std::vector<std::string> lines = CaptureReportLines(configPath_, capture->plan, facts);
    // The write button is offered only when the plan would change config.ini.
    const bool changes = ChangesConfig(TallyOf(capture->plan));
    Tell("");
    const ModalScope modal(modal_);
    if (!ConfirmPreview(window_, adding ? "添加：会写进 config.ini 的内容" : "备份：会写进 config.ini 的内容", lines,
                        changes)) {
        return;
    }
    const std::string config = configPath_;
    // Shared, so every copy of the write lambda sees one Capture.
    std::shared_ptr<const Capture> planned(std::move(capture));
    StartWrite([config, planned] {
        const RewriteFailure failure = ApplyCapture(config, *planned);
        return failure == RewriteFailure::None ? std::string() : RewriteFailureLine(config, failure);
    });
}

void ManagerWindow::WriteDone(std::unique_ptr<std::string> failure)
{
    End();
    if (closing_) {
        ::DestroyWindow(window_);
        return;
    }
    if (!failure->empty()) {
        Tell(*failure);
        const ModalScope modal(modal_);
        ::MessageBoxW(window_, Wide(*failure).c_str(), Wide("config.ini 没有改").c_str(), MB_OK | MB_ICONERROR);
        return;
    }
    // A successful write re-checks at once; the message after it replaces the checking text that
    // Launch showed.
    StartCheck();
    Tell("config.ini 已经写好，原来的文件存为 config.ini.bak。");
}

// Range first, then position: the total can differ between messages, since the check and the
// read-back each report their own.
void ManagerWindow::ShowProgress(int done, int total)
{
    ::SendMessageW(progress_, PBM_SETRANGE32, 0, total);
    ::SendMessageW(progress_, PBM_SETPOS, done, 0);
}

void ManagerWindow::ShowRunStage(RunStage stage, unsigned long seconds)
{
    // The bar animates only while Restore.exe is running or still awaited; Ended and
    // NoLongerWaiting return to a counted bar.
    ShowMarquee(progress_, stage == RunStage::Started || stage == RunStage::StillRunning);
    switch (stage) {
    case RunStage::Started: Tell("正在运行 Restore.exe，请稍候……"); break;
    case RunStage::StillRunning:
        Tell("正在运行 Restore.exe，请稍候……（已经 " + std::to_string(seconds) + " 秒）");
        break;
    case RunStage::Ended: Tell("Restore.exe 运行完了，正在读回快捷方式……"); break;
    case RunStage::NoLongerWaiting: Tell("不再等 Restore.exe 了。"); break;
    }
}

void ManagerWindow::Show(std::unique_ptr<Shown> shown)
{
    // The report is kept: the details pane and SelectedSection read from it after this returns.
    shown_ = std::move(shown);
    // Stamped as it is shown, so the folder watch's next check can tell whether config.ini changed
    // since.
    shownStamp_ = StampOf(configPath_);
    rows_->Show(*shown_);
    const ReportView& view = shown_->view;
    std::vector<std::string> notes = view.notes;
    // A clean report says there are no warnings rather than leaving the pane blank; with a problem
    // the pane stays empty.
    if (notes.empty() && view.problem.empty()) notes.push_back("没有警告。");
    ::SetWindowTextW(notes_, EditText(notes).c_str());
    // When there is no config line (config.ini unreadable), the path alone is shown.
    SetText(status_, view.configLine.empty() ? configPath_ : view.configLine + "    " + view.summary);
    if (!view.problem.empty()) {
        Tell(view.problem);
    } else {
        Tell(shown_->restored ? "恢复做完了。" : "");
    }
    ShowDetails();
    EnableActions();
}

void ManagerWindow::ShowDetails()
{
    // The row's section index picks its lines from details, which holds one entry per section.
    const ListRow* row = rows_->Selected();
    ::SetWindowTextW(details_, row == nullptr ? L"" : EditText(shown_->view.details[row->section]).c_str());
}

void ManagerWindow::EnableActions()
{
    // Every action is off while a job runs or the window closes, except editing config.ini, which
    // starts Notepad and no job; Places and Delete also need a selected section.
    const bool idle = job_ == Job::None && !closing_;
    const bool selected = idle && SelectedSection() != nullptr;
    for (HWND button : buttons_) {
        const int id = ::GetDlgCtrlID(button);
        bool enabled = idle;
        if (id == kIdEditConfig) enabled = true;
        if (id == kIdPlaces || id == kIdDelete) enabled = selected;
        // A button that goes grey must not keep the keyboard.
        if (!enabled && ::GetFocus() == button) ::SetFocus(list_);
        ::EnableWindow(button, enabled);
    }
}

void ManagerWindow::Tell(std::string_view text) { SetText(message_, text); }

void ManagerWindow::OpenInNotepad()
{
    // Notepad by its full path in the system folder, never found by name.
    const std::wstring notepad = Wide(SystemFolderFile("notepad.exe"));
    // Both paths are quoted so spaces in them do not split the command line; CreateProcessW may
    // write into this buffer, hence a non-const string.
    std::wstring commandLine = L"\"" + notepad + L"\" \"" + Wide(configPath_) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // An empty path counts as a failure before CreateProcessW is tried.
    if (notepad.empty() || !::CreateProcessW(notepad.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                             nullptr, Wide(folder_ + "\\").c_str(), &startup, &process)) {
        Tell("打不开记事本（错误 " + std::to_string(::GetLastError()) + "）。");
        return;
    }
    // The process and thread handles are closed at once; Notepad runs on, and the folder watch
    // notices its save.
    const UniqueHandle processHandle(process.hProcess);
    const UniqueHandle threadHandle(process.hThread);
    Tell("已经用记事本打开 config.ini：保存以后这里会自己刷新。");
}

void ManagerWindow::ChooseProgram()
{
    if (job_ != Job::None) return;
    // 32768 wide characters hold the longest extended-length path plus its null.
    std::wstring file(32768, L'\0');
    // The filter is pairs of label and pattern, each ended by a null, and the whole list is ended
    // by a second null.
    const std::wstring filter = Wide("程序和快捷方式 (*.exe;*.lnk)") + L'\0' + L"*.exe;*.lnk" + L'\0' + L'\0';
    const std::wstring title = Wide("添加一个程序");
    OPENFILENAMEW open = {};
    open.lStructSize = sizeof(open);
    open.hwndOwner = window_;
    open.lpstrFilter = filter.c_str();
    open.lpstrFile = file.data();
    open.nMaxFile = static_cast<DWORD>(file.size());
    open.lpstrTitle = title.c_str();
    // A shortcut is taken as itself, not as the program it points at.
    // Nothing is added to the user's recent documents either.
    open.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NODEREFERENCELINKS | OFN_HIDEREADONLY |
                 OFN_DONTADDTORECENT;
    {
        const ModalScope modal(modal_);
        // Cancel or a dialog failure returns here without starting anything.
        if (!::GetOpenFileNameW(&open)) return;
    }
    // The dialog writes a null-terminated path into the buffer; cutting at the first null leaves
    // just the path.
    file.resize(file.find(L'\0'));
    StartAdd({file});
}

void ManagerWindow::DropFiles(HDROP drop)
{
    std::vector<std::wstring> files;
    // An index of 0xFFFFFFFF asks DragQueryFileW for the number of dropped files.
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length is asked for first, without the null, so the buffer gets one more character
        // for it and is then cut to the copied length.
        std::wstring file(static_cast<std::size_t>(::DragQueryFileW(drop, i, nullptr, 0)) + 1, L'\0');
        file.resize(::DragQueryFileW(drop, i, file.data(), static_cast<UINT>(file.size())));
        files.push_back(file);
    }
    ::DragFinish(drop);
    // The drop is released before the busy check, so it is freed whether or not the files are
    // added.
    if (job_ != Job::None) {
        Tell("请等手上的工作做完再拖进来。");
        return;
    }
    StartAdd(std::move(files));
}

const ConfigSection* ManagerWindow::SelectedSection() const
{
    const ListRow* row = rows_->Selected();
    if (row == nullptr) return nullptr;
    // A row whose index lies beyond the shown sections gives no section, so Places and Delete stay
    // off.
    return row->section < shown_->sections.size() ? &shown_->sections[row->section] : nullptr;
}

void ManagerWindow::ChangePlaces()
{
    const ConfigSection* selected = SelectedSection();
    if (selected == nullptr || job_ != Job::None) return;
    SectionEdit edit;
    edit.kind = SectionEditKind::Change;
    edit.section = *selected;
    // edit.read keeps the values as they were, for ApplySectionEdit and for the no-change test
    // below.
    edit.read = selected->values;
    {
        const ModalScope modal(modal_);
        if (!EditPlaces(window_, edit.section.name, edit.section.values)) return;
    }
    // Nothing changed in the dialog, so no write job starts.
    if (edit.section.values == edit.read) return;
    const std::string config = configPath_;
    // The lambda captures the edit by value, since the selected section lives in shown_, which a
    // later Show may replace.
    StartWrite([config, edit] { return ApplySectionEdit(config, edit); });
}

void ManagerWindow::DeleteSection()
{
    const ConfigSection* selected = SelectedSection();
    if (selected == nullptr || job_ != Job::None) return;
    SectionEdit edit;
    edit.kind = SectionEditKind::Delete;
    // A delete carries only the section's name and its values as read.
    edit.section.name = selected->name;
    edit.read = selected->values;
    const std::string question = "从 config.ini 里删除 [" + edit.section.name +
                                 "] 这一节吗？\r\n\r\n已经建好的快捷方式不会删除；原来的文件存为 config.ini.bak。";
    {
        const ModalScope modal(modal_);
        if (::MessageBoxW(window_, Wide(question).c_str(), Wide("删除").c_str(),
                          MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
            return;
        }
    }
    const std::string config = configPath_;
    StartWrite([config, edit] { return ApplySectionEdit(config, edit); });
}

// After the watch went quiet: refresh when config.ini is not what the list shows.
void ManagerWindow::ConfigMayHaveChanged()
{
    // Not under an open dialog, which may hold what the list showed: later.
    if (modal_ > 0) return;
    ::KillTimer(window_, kDebounceTimer);
    // Same stamp as when the report was shown: there is nothing to refresh, and any refresh wanted
    // earlier is dropped.
    if (StampOf(configPath_) == shownStamp_) {
        refreshWanted_ = false;
        return;
    }
    // A busy worker puts the refresh off to CheckDone, which calls back here.
    if (job_ != Job::None) {
        refreshWanted_ = true;
        return;
    }
    refreshWanted_ = false;
    StartCheck();
}

UniqueAccelerators MakeAccelerators()
{
    // F5 refreshes, Delete deletes the selection and Ctrl+O adds a program; each sends WM_COMMAND
    // with the same id as its button.
    ACCEL keys[] = {
        {FVIRTKEY, VK_F5, kIdRefresh},
        {FVIRTKEY, VK_DELETE, kIdDelete},
        {FVIRTKEY | FCONTROL, 'O', kIdAdd},
    };
    return UniqueAccelerators(::CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys))));
}

}  // namespace

int ManagerMain(int show)
{
    StartManager();
    const ComScope com;
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // A failed registration or creation raises a window fault rather than returning.
    if (!ManagerWindow::Register(instance)) RaiseWindowFault(1, "RestoreManagerWindow");
    const HWND window = ManagerWindow::Create(instance);
    if (window == nullptr) RaiseWindowFault(1, "RestoreManagerWindow");
    ::ShowWindow(window, show);
    ::UpdateWindow(window);
    const UniqueAccelerators accelerators = MakeAccelerators();
    MSG message;
    // GetMessageW returns -1 on error, so testing for > 0 ends the loop on that as well as on
    // WM_QUIT.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Accelerators go first, then dialog keys (Tab, Enter, mnemonics) for the window's
        // controls, and only then normal dispatch.
        if (::TranslateAcceleratorW(window, accelerators.Get(), &message)) continue;
        if (::IsDialogMessageW(window, &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}
