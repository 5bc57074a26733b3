// Looks at and drives another process's windows from outside, the way a user
// would, for the end-to-end tests: reads every window, control, list cell and
// status bar part, presses buttons, sets texts, ticks boxes, selects rows,
// posts keys and closes the window. Prints UTF-8 JSON on stdout.
//   window_probe find <image name>            -> {"pids": [...]}
//   window_probe wait <pid> <ms>              -> the first visible window
//   window_probe dump <pid>                   -> every window and control
//   window_probe modules <pid>                -> {"modules": [paths]}
//   window_probe click <pid> <id|text>
//   window_probe settext <pid> <id> <text>
//   window_probe check <pid> <id> 0|1
//   window_probe select <pid> <list id> <row>
//   window_probe key <pid> <vk name|number>
//   window_probe close <pid> [ms]            -> waits that long for the exit
//   window_probe ping <pid> <count>          -> {"ms": [...]}
//   window_probe drop <pid> <file>...        -> drops the files on the main window
//   window_probe time <image> <ms> <marker> [id] -> {"ms": ..., "late": ...}: how
//       long the next process of that image took from its start to its end,
//       or, given a control id, until that control of its window was enabled
// Exit code 0 when done, 1 when the window, control or process is not there,
// refuses or does not answer in time, 2 on a usage error.
//
// Every message is sent with a bounded wait, so a hung window fails a test
// instead of hanging it. Pointers in messages the system does not carry
// between processes (list view items, status bar parts) point into memory
// allocated in the other process; the probe is 32-bit like the programs it
// reads, so the structures' layouts agree.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/file_time.h"
#include "base/text_convert.h"
#include "base/win_handles.h"
#include "config_tool/json.h"

// Vista's, hidden by the XP headers the programs are built against.
extern "C" __declspec(dllimport) BOOL WINAPI SetProcessDPIAware();

namespace {

constexpr UINT kAnswerMs = 5000;   // the longest a window may take to answer one message
constexpr int kTextUnits = 4096;   // room for one remote text, in UTF-16 units

struct LocalMemoryTraits {
    using Type = HLOCAL;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type h) { return h != nullptr; }
    static void Close(Type h) { ::LocalFree(h); }
};
using LocalMemory = UniqueResource<LocalMemoryTraits>;

class ProbeError {
public:
    explicit ProbeError(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

// --- output -----------------------------------------------------------------

void WriteOut(const std::string& utf8, DWORD which)
{
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(which), utf8.data(), static_cast<DWORD>(utf8.size()), &written,
                nullptr);
}

std::string Json(const std::wstring& text) { return JsonString(WideToUtf8(text)); }

std::string Json(bool value) { return value ? "true" : "false"; }

std::string Json(long value) { return std::to_string(value); }

std::string JsonHandle(HWND window) { return std::to_string(reinterpret_cast<UINT_PTR>(window)); }

std::string JsonRect(const RECT& r)
{
    return "[" + Json(r.left) + ", " + Json(r.top) + ", " + Json(r.right) + ", " + Json(r.bottom) +
           "]";
}

std::string JsonList(const std::vector<std::string>& items)
{
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
    return out + "]";
}

std::string JsonTexts(const std::vector<std::wstring>& texts)
{
    std::vector<std::string> items;
    for (const auto& t : texts) items.push_back(Json(t));
    return JsonList(items);
}

std::string JsonNumbers(const std::vector<long>& numbers)
{
    std::vector<std::string> items;
    for (long n : numbers) items.push_back(Json(n));
    return JsonList(items);
}

// --- messages ---------------------------------------------------------------

// SendMessage with a bounded wait -> the result, or nullopt when the window
// did not answer in time (or is gone).
std::optional<LRESULT> TrySend(HWND window, UINT message, WPARAM w, LPARAM l, UINT ms = kAnswerMs)
{
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutW(window, message, w, l, SMTO_ABORTIFHUNG | SMTO_BLOCK, ms, &result))
        return std::nullopt;
    return static_cast<LRESULT>(result);
}

LRESULT Send(HWND window, UINT message, WPARAM w = 0, LPARAM l = 0)
{
    const auto result = TrySend(window, message, w, l);
    if (!result) {
        throw ProbeError("window " + std::to_string(reinterpret_cast<UINT_PTR>(window)) +
                         " did not answer message " + std::to_string(message) + " in time");
    }
    return *result;
}

std::wstring WindowText(HWND window)
{
    const LRESULT length = Send(window, WM_GETTEXTLENGTH);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got =
        Send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[256] = {};
    ::GetClassNameW(window, name, 256);
    return name;
}

// --- the other process ------------------------------------------------------

UniqueHandle OpenTarget(DWORD pid, DWORD access)
{
    UniqueHandle process(::OpenProcess(access, FALSE, pid));
    if (!process) throw ProbeError("cannot open process " + std::to_string(pid));
    return process;
}

// A block of memory in another process, freed there when it goes.
class RemoteMemory {
public:
    RemoteMemory(HANDLE process, std::size_t size)
        : process_(process),
          address_(
              ::VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))
    {
        if (address_ == nullptr) throw ProbeError("cannot allocate memory in the other process");
    }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;
    ~RemoteMemory() { ::VirtualFreeEx(process_, address_, 0, MEM_RELEASE); }

    // The address `offset` bytes in, as the other process sees it.
    template <typename T = void>
    T* At(std::size_t offset = 0) const
    {
        return reinterpret_cast<T*>(static_cast<char*>(address_) + offset);
    }

    void Write(std::size_t offset, const void* data, std::size_t size) const
    {
        SIZE_T done = 0;
        if (!::WriteProcessMemory(process_, At(offset), data, size, &done) || done != size)
            throw ProbeError("cannot write the other process's memory");
    }

    void Read(std::size_t offset, void* data, std::size_t size) const
    {
        SIZE_T done = 0;
        if (!::ReadProcessMemory(process_, At(offset), data, size, &done) || done != size)
            throw ProbeError("cannot read the other process's memory");
    }

    std::wstring ReadText(std::size_t offset, std::size_t units) const
    {
        std::wstring text(units, L'\0');
        Read(offset, text.data(), units * sizeof(wchar_t));
        return text.substr(0, text.find(L'\0'));
    }

private:
    HANDLE process_;
    void* address_;
};

constexpr DWORD kRemoteAccess =
    PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION;

// A structure and a text buffer after it, in the other process: the shape of
// every list view and status bar request that returns text.
template <typename Struct>
class RemoteRequest {
public:
    explicit RemoteRequest(HANDLE process)
        : memory_(process, sizeof(Struct) + kTextUnits * sizeof(wchar_t))
    {
    }
    Struct* Remote() const { return memory_.At<Struct>(); }
    wchar_t* RemoteText() const { return memory_.At<wchar_t>(sizeof(Struct)); }
    void Put(const Struct& value) const { memory_.Write(0, &value, sizeof value); }
    std::wstring Text() const { return memory_.ReadText(sizeof(Struct), kTextUnits); }

private:
    RemoteMemory memory_;
};

std::vector<DWORD> ProcessesNamed(const std::wstring& image)
{
    UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) throw ProbeError("cannot list the processes");
    std::vector<DWORD> pids;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
         more = ::Process32NextW(snapshot.Get(), &entry)) {
        if (::lstrcmpiW(entry.szExeFile, image.c_str()) == 0) pids.push_back(entry.th32ProcessID);
    }
    return pids;
}

std::vector<std::wstring> ModulesOf(DWORD pid)
{
    UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, pid));
    if (!snapshot) throw ProbeError("cannot list the modules of process " + std::to_string(pid));
    std::vector<std::wstring> paths;
    MODULEENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Module32FirstW(snapshot.Get(), &entry); more;
         more = ::Module32NextW(snapshot.Get(), &entry)) {
        paths.push_back(entry.szExePath);
    }
    return paths;
}

bool ProcessRunning(DWORD pid)
{
    UniqueHandle process(::OpenProcess(SYNCHRONIZE, FALSE, pid));
    return process && ::WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

// --- windows of the process -------------------------------------------------

struct WindowSearch {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK NoteWindowOfProcess(HWND window, LPARAM context)
{
    auto& search = *reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == search.pid) search.found.push_back(window);
    return TRUE;
}

BOOL CALLBACK NoteWindow(HWND window, LPARAM context)
{
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

std::vector<HWND> TopWindowsOf(DWORD pid)
{
    WindowSearch search{pid, {}};
    ::EnumWindows(NoteWindowOfProcess, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> VisibleTopWindowsOf(DWORD pid)
{
    std::vector<HWND> visible;
    for (HWND w : TopWindowsOf(pid))
        if (::IsWindowVisible(w)) visible.push_back(w);
    return visible;
}

// Every descendant, parents before their children.
std::vector<HWND> ControlsOf(HWND top)
{
    std::vector<HWND> found;
    ::EnumChildWindows(top, NoteWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The process's main window: its first visible window that no other owns.
HWND MainWindowOf(DWORD pid)
{
    for (HWND w : VisibleTopWindowsOf(pid))
        if (::GetWindow(w, GW_OWNER) == nullptr) return w;
    throw ProbeError("process " + std::to_string(pid) + " has no main window");
}

// The control's text as a user reads it: without the '&' that marks the
// mnemonic, and without a mnemonic added in brackets ("保存(&S)",
// "新任务(&N)...").
std::wstring ReadableText(std::wstring text)
{
    const auto bracket = text.find(L"(&");
    if (bracket != std::wstring::npos && bracket + 3 < text.size() && text[bracket + 3] == L')')
        text.erase(bracket, 4);
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

bool IsNumber(const std::wstring& text)
{
    return !text.empty() && text.find_first_not_of(L"0123456789") == std::wstring::npos;
}

// A control of any visible window of the process, by its control id (digits)
// or by its text (as shown, or as a user reads it).
HWND FindControl(DWORD pid, const std::wstring& idOrText)
{
    const bool byId = IsNumber(idOrText);
    for (HWND top : VisibleTopWindowsOf(pid)) {
        for (HWND control : ControlsOf(top)) {
            if (!::IsWindowVisible(control)) continue;
            if (byId ? ::GetDlgCtrlID(control) == std::stoi(idOrText)
                     : (WindowText(control) == idOrText ||
                        ReadableText(WindowText(control)) == idOrText))
                return control;
        }
    }
    throw ProbeError("process has no visible control " + WideToUtf8(idOrText));
}

HWND FindListView(DWORD pid, const std::wstring& id)
{
    HWND list = FindControl(pid, id);
    if (ClassOf(list) != WC_LISTVIEWW)
        throw ProbeError("control " + WideToUtf8(id) + " is no list view");
    return list;
}

DWORD ProcessOf(HWND window)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    return pid;
}

// --- reading controls -------------------------------------------------------

std::vector<std::wstring> ListViewColumns(HWND list, const RemoteRequest<LVCOLUMNW>& request)
{
    HWND header = reinterpret_cast<HWND>(Send(list, LVM_GETHEADER));
    const LRESULT count = header ? Send(header, HDM_GETITEMCOUNT) : 0;
    std::vector<std::wstring> columns;
    for (LRESULT i = 0; i < count; ++i) {
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT;
        column.pszText = request.RemoteText();
        column.cchTextMax = kTextUnits;
        request.Put(column);
        if (!Send(list, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(request.Remote()))) break;
        columns.push_back(request.Text());
    }
    return columns;
}

std::wstring ListViewCell(HWND list, const RemoteRequest<LVITEMW>& request, int row, int column)
{
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = request.RemoteText();
    item.cchTextMax = kTextUnits;
    request.Put(item);
    Send(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(request.Remote()));
    return request.Text();
}

std::vector<long> SelectedRows(HWND list)
{
    std::vector<long> rows;
    for (LRESULT i = Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); i >= 0;
         i = Send(list, LVM_GETNEXTITEM, i, LVNI_SELECTED)) {
        rows.push_back(static_cast<long>(i));
    }
    return rows;
}

// Rows whose check box is ticked, for a list view that has them.
std::optional<std::vector<long>> CheckedRows(HWND list, int rows)
{
    if ((Send(list, LVM_GETEXTENDEDLISTVIEWSTYLE) & LVS_EX_CHECKBOXES) == 0) return std::nullopt;
    std::vector<long> checked;
    for (int i = 0; i < rows; ++i) {
        const LRESULT state = Send(list, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK);
        if ((state & LVIS_STATEIMAGEMASK) >> 12 == 2) checked.push_back(i);
    }
    return checked;
}

std::string ListViewJson(HWND list)
{
    UniqueHandle process = OpenTarget(ProcessOf(list), kRemoteAccess);
    const RemoteRequest<LVCOLUMNW> columnRequest(process.Get());
    const RemoteRequest<LVITEMW> itemRequest(process.Get());
    const auto columns = ListViewColumns(list, columnRequest);
    const int rowCount = static_cast<int>(Send(list, LVM_GETITEMCOUNT));
    const int cellsPerRow = columns.empty() ? 1 : static_cast<int>(columns.size());
    std::vector<std::string> rows;
    for (int row = 0; row < rowCount; ++row) {
        std::vector<std::wstring> cells;
        for (int column = 0; column < cellsPerRow; ++column)
            cells.push_back(ListViewCell(list, itemRequest, row, column));
        rows.push_back(JsonTexts(cells));
    }
    std::vector<long> widths;
    for (std::size_t i = 0; i < columns.size(); ++i)
        widths.push_back(static_cast<long>(Send(list, LVM_GETCOLUMNWIDTH, i)));
    std::string out = ", \"columns\": " + JsonTexts(columns) +
                      ", \"widths\": " + JsonNumbers(widths) + ", \"rows\": " + JsonList(rows) +
                      ", \"selected\": " + JsonNumbers(SelectedRows(list));
    if (const auto checked = CheckedRows(list, rowCount))
        out += ", \"checked_rows\": " + JsonNumbers(*checked);
    return out;
}

// The messages that read a list box's or a combo box's items.
struct ItemMessages {
    UINT count, length, text, selection;
    LRESULT none;
};
constexpr ItemMessages kListBoxItems{LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT, LB_GETCURSEL, LB_ERR};
constexpr ItemMessages kComboBoxItems{CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_GETCURSEL,
                                      CB_ERR};

// The system carries these texts between processes itself.
std::string ItemsJson(HWND box, const ItemMessages& messages)
{
    std::vector<std::wstring> items;
    const LRESULT count = Send(box, messages.count);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring text(static_cast<std::size_t>(Send(box, messages.length, i)) + 1, L'\0');
        const LRESULT got = Send(box, messages.text, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        items.push_back(text);
    }
    const LRESULT selected = Send(box, messages.selection);
    return ", \"items\": " + JsonTexts(items) + ", \"selected\": " +
           (selected == messages.none ? "[]" : "[" + Json(static_cast<long>(selected)) + "]");
}

std::string ProgressJson(HWND bar)
{
    return ", \"position\": " + Json(static_cast<long>(Send(bar, PBM_GETPOS))) + ", \"range\": [" +
           Json(static_cast<long>(Send(bar, PBM_GETRANGE, TRUE))) + ", " +
           Json(static_cast<long>(Send(bar, PBM_GETRANGE, FALSE))) + "]";
}

std::string StatusBarJson(HWND bar)
{
    UniqueHandle process = OpenTarget(ProcessOf(bar), kRemoteAccess);
    const RemoteRequest<int[256]> request(process.Get());
    const LRESULT parts = Send(bar, SB_GETPARTS, 256, reinterpret_cast<LPARAM>(request.Remote()));
    std::vector<std::wstring> texts;
    for (LRESULT i = 0; i < parts; ++i) {
        const LRESULT length = LOWORD(Send(bar, SB_GETTEXTLENGTHW, i));
        if (length >= kTextUnits) throw ProbeError("status bar part too long");
        Send(bar, SB_GETTEXTW, i, reinterpret_cast<LPARAM>(request.RemoteText()));
        texts.push_back(request.Text().substr(0, static_cast<std::size_t>(length)));
    }
    return ", \"parts\": " + JsonTexts(texts);
}

bool HasCheckState(HWND button)
{
    switch (::GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return true;
    default: return false;
    }
}

// What a control of its class holds beyond its text.
std::string ContentJson(HWND control, const std::wstring& className)
{
    if (className == WC_LISTVIEWW) return ListViewJson(control);
    if (className == L"ListBox") return ItemsJson(control, kListBoxItems);
    if (className == L"ComboBox") return ItemsJson(control, kComboBoxItems);
    if (className == STATUSCLASSNAMEW) return StatusBarJson(control);
    if (className == PROGRESS_CLASSW) return ProgressJson(control);
    if (className == L"Button" && HasCheckState(control))
        return ", \"checked\": " + Json(static_cast<long>(Send(control, BM_GETCHECK)));
    return {};
}

std::string StateJson(HWND window)
{
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    return "\"enabled\": " + Json(::IsWindowEnabled(window) != FALSE) +
           ", \"visible\": " + Json(::IsWindowVisible(window) != FALSE) +
           ", \"rect\": " + JsonRect(rect);
}

std::string ControlJson(HWND control, HWND focus)
{
    const std::wstring className = ClassOf(control);
    HWND parent = ::GetParent(control);
    return "{\"hwnd\": " + JsonHandle(control) + ", \"parent\": " + JsonHandle(parent) +
           ", \"class\": " + Json(className) +
           ", \"id\": " + Json(static_cast<long>(::GetDlgCtrlID(control))) +
           ", \"text\": " + Json(WindowText(control)) + ", " + StateJson(control) +
           ", \"focused\": " + Json(control == focus) + ContentJson(control, className) + "}";
}

HWND FocusOf(HWND top)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(top, nullptr), &info) ? info.hwndFocus
                                                                               : nullptr;
}

std::string TopWindowJson(HWND top)
{
    const HWND focus = FocusOf(top);
    std::vector<std::string> controls;
    for (HWND control : ControlsOf(top)) controls.push_back(ControlJson(control, focus));
    HWND owner = ::GetWindow(top, GW_OWNER);
    return "{\"hwnd\": " + JsonHandle(top) + ", \"owner\": " + JsonHandle(owner) +
           ", \"title\": " + Json(WindowText(top)) + ", \"class\": " + Json(ClassOf(top)) + ", " +
           StateJson(top) + ", \"controls\": " + JsonList(controls) + "}";
}

// --- commands ---------------------------------------------------------------

using Args = std::vector<std::wstring>;

DWORD PidArg(const Args& args, std::size_t i)
{
    if (i >= args.size() || !IsNumber(args[i])) throw ProbeError("a pid is needed");
    return static_cast<DWORD>(std::stoul(args[i]));
}

long NumberArg(const Args& args, std::size_t i, const char* what)
{
    if (i >= args.size() || !IsNumber(args[i])) throw ProbeError(std::string(what) + " is needed");
    return std::stol(args[i]);
}

const std::wstring& TextArg(const Args& args, std::size_t i, const char* what)
{
    if (i >= args.size()) throw ProbeError(std::string(what) + " is needed");
    return args[i];
}

int Find(const Args& args)
{
    std::vector<long> pids;
    for (DWORD pid : ProcessesNamed(TextArg(args, 1, "an image name")))
        pids.push_back(static_cast<long>(pid));
    WriteOut("{\"pids\": " + JsonNumbers(pids) + "}\n", STD_OUTPUT_HANDLE);
    return pids.empty() ? 1 : 0;
}

int Wait(const Args& args)
{
    const DWORD pid = PidArg(args, 1);
    const DWORD timeout = static_cast<DWORD>(NumberArg(args, 2, "a time in ms"));
    for (const DWORD start = ::GetTickCount(); ::GetTickCount() - start <= timeout; ::Sleep(20)) {
        const auto visible = VisibleTopWindowsOf(pid);
        if (!visible.empty()) {
            WriteOut("{\"hwnd\": " + JsonHandle(visible.front()) +
                         ", \"title\": " + Json(WindowText(visible.front())) + "}\n",
                     STD_OUTPUT_HANDLE);
            return 0;
        }
        if (!ProcessRunning(pid))
            throw ProbeError("process " + std::to_string(pid) + " is not running");
    }
    throw ProbeError("no visible window in time");
}

int Dump(const Args& args)
{
    std::vector<std::string> windows;
    for (HWND top : TopWindowsOf(PidArg(args, 1))) windows.push_back(TopWindowJson(top));
    WriteOut("{\"windows\": " + JsonList(windows) + "}\n", STD_OUTPUT_HANDLE);
    return 0;
}

int Modules(const Args& args)
{
    WriteOut("{\"modules\": " + JsonTexts(ModulesOf(PidArg(args, 1))) + "}\n", STD_OUTPUT_HANDLE);
    return 0;
}

VOID CALLBACK NoteAnswered(HWND, UINT, ULONG_PTR answered, LRESULT)
{
    *reinterpret_cast<bool*>(answered) = true;
}

bool HasNewWindow(DWORD pid, const std::vector<HWND>& before)
{
    for (HWND w : VisibleTopWindowsOf(pid))
        if (std::find(before.begin(), before.end(), w) == before.end()) return true;
    return false;
}

// A click that opens a modal window is not answered until that window
// closes: the click is done when it is answered or when a new window of the
// process shows, whichever comes first.
int Click(const Args& args)
{
    const DWORD pid = PidArg(args, 1);
    HWND button = FindControl(pid, TextArg(args, 2, "a control id or text"));
    if (!::IsWindowEnabled(button)) throw ProbeError("the control is disabled");
    const auto before = VisibleTopWindowsOf(pid);
    bool answered = false;
    if (!::SendMessageCallbackW(button, BM_CLICK, 0, 0, NoteAnswered,
                                reinterpret_cast<ULONG_PTR>(&answered)))
        throw ProbeError("cannot send the click");
    for (const DWORD start = ::GetTickCount(); ::GetTickCount() - start <= kAnswerMs;) {
        // The answer comes as a call of NoteAnswered from within PeekMessage.
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        if (answered || HasNewWindow(pid, before)) return 0;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    throw ProbeError("the click was not handled in time");
}

int SetText(const Args& args)
{
    HWND control =
        FindControl(PidArg(args, 1), std::to_wstring(NumberArg(args, 2, "a control id")));
    const std::wstring& text = TextArg(args, 3, "a text");
    // What WM_SETTEXT answers differs between controls; the text read back
    // does not.
    Send(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (WindowText(control) != text) throw ProbeError("the control did not take the text");
    return 0;
}

// Ticks or clears a box as a user does, by clicking it, so that its window
// hears of the change.
int Check(const Args& args)
{
    HWND box = FindControl(PidArg(args, 1), std::to_wstring(NumberArg(args, 2, "a control id")));
    const LRESULT wanted = NumberArg(args, 3, "0 or 1") ? BST_CHECKED : BST_UNCHECKED;
    if (!::IsWindowEnabled(box)) throw ProbeError("the control is disabled");
    if (Send(box, BM_GETCHECK) != wanted) Send(box, BM_CLICK);
    if (Send(box, BM_GETCHECK) != wanted) throw ProbeError("the box did not take the state");
    return 0;
}

int Select(const Args& args)
{
    HWND list = FindListView(PidArg(args, 1), std::to_wstring(NumberArg(args, 2, "a list id")));
    const long row = NumberArg(args, 3, "a row");
    if (row >= Send(list, LVM_GETITEMCOUNT)) throw ProbeError("the list has no such row");
    UniqueHandle process = OpenTarget(ProcessOf(list), kRemoteAccess);
    const RemoteRequest<LVITEMW> request(process.Get());
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    request.Put(item);
    Send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
         reinterpret_cast<LPARAM>(request.Remote()));
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    request.Put(item);
    if (!Send(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(request.Remote())))
        throw ProbeError("the list refused the selection");
    Send(list, LVM_ENSUREVISIBLE, row, FALSE);
    return 0;
}

struct KeyName {
    const wchar_t* name;
    UINT vk;
    bool extended;
};

constexpr KeyName kKeys[] = {
    {L"Return", VK_RETURN, false}, {L"Enter", VK_RETURN, false}, {L"Escape", VK_ESCAPE, false},
    {L"Tab", VK_TAB, false},       {L"Space", VK_SPACE, false},  {L"Back", VK_BACK, false},
    {L"Delete", VK_DELETE, true},  {L"Insert", VK_INSERT, true}, {L"Home", VK_HOME, true},
    {L"End", VK_END, true},        {L"PageUp", VK_PRIOR, true},  {L"PageDown", VK_NEXT, true},
    {L"Left", VK_LEFT, true},      {L"Right", VK_RIGHT, true},   {L"Up", VK_UP, true},
    {L"Down", VK_DOWN, true},
};

KeyName KeyByName(const std::wstring& name)
{
    for (const KeyName& key : kKeys)
        if (::lstrcmpiW(key.name, name.c_str()) == 0) return key;
    if ((name[0] == L'F' || name[0] == L'f') && IsNumber(name.substr(1))) {
        const int n = std::stoi(name.substr(1));
        if (n >= 1 && n <= 24) return {nullptr, static_cast<UINT>(VK_F1 + n - 1), false};
    }
    if (name.size() == 1 &&
        ((name[0] >= L'A' && name[0] <= L'Z') || (name[0] >= L'0' && name[0] <= L'9')))
        return {nullptr, name[0], false};
    if (IsNumber(name)) return {nullptr, static_cast<UINT>(std::stoul(name)), false};
    throw ProbeError("no key named " + WideToUtf8(name));
}

// Posted, as the keyboard's own messages are, so that the program's message
// loop sees them (its accelerators too) and a key that opens a modal window
// does not hold the probe.
int Key(const Args& args)
{
    const DWORD pid = PidArg(args, 1);
    const KeyName key = KeyByName(TextArg(args, 2, "a key"));
    const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(key.vk, MAPVK_VK_TO_VSC)) << 16;
    const LPARAM down = 1 | scan | (key.extended ? 1 << 24 : 0);
    const LPARAM up = down | (1 << 30) | (1u << 31);
    HWND main = MainWindowOf(pid);
    HWND focus = FocusOf(main);
    HWND target = focus && ProcessOf(focus) == pid ? focus : main;
    if (!::PostMessageW(target, WM_KEYDOWN, key.vk, down))
        throw ProbeError("cannot post the key: error " + std::to_string(::GetLastError()));
    // A key that closes its window (Escape in a dialog) can be handled before
    // its release is posted: the release then has no window to go to, and
    // the key has done its work.
    if (!::PostMessageW(target, WM_KEYUP, key.vk, up)) {
        const DWORD error = ::GetLastError();
        if (::IsWindow(target)) throw ProbeError("cannot post the key's release: error " + std::to_string(error));
    }
    return 0;
}

// What Explorer hands a window that accepts files: a DROPFILES block and the
// paths after it, each ended by a NUL, the list by one more. The block lives
// in the other process, as a fixed global memory block would, and the
// message is sent, not posted, so that the window has read the paths before
// the probe takes the block back. (The window's DragFinish cannot free a
// block that its heap never gave out; it leaves it alone.)
int Drop(const Args& args)
{
    const DWORD pid = PidArg(args, 1);
    if (args.size() < 3) throw ProbeError("a file is needed");
    std::wstring paths;
    for (std::size_t i = 2; i < args.size(); ++i) paths += args[i] + L'\0';
    paths += L'\0';
    DROPFILES header = {};
    header.pFiles = sizeof header;
    header.fWide = TRUE;
    HWND main = MainWindowOf(pid);
    UniqueHandle process = OpenTarget(pid, kRemoteAccess);
    RemoteMemory block(process.Get(), sizeof header + paths.size() * sizeof(wchar_t));
    block.Write(0, &header, sizeof header);
    block.Write(sizeof header, paths.data(), paths.size() * sizeof(wchar_t));
    Send(main, WM_DROPFILES, reinterpret_cast<WPARAM>(block.At()), 0);
    return 0;
}

// Posted, as a click on the title bar's close button is: a window that asks
// first would hold a sent one.
int Close(const Args& args)
{
    const DWORD pid = PidArg(args, 1);
    UniqueHandle process(::OpenProcess(SYNCHRONIZE, FALSE, pid));
    if (!::PostMessageW(MainWindowOf(pid), WM_CLOSE, 0, 0))
        throw ProbeError("cannot post WM_CLOSE");
    if (args.size() < 3) return 0;
    const DWORD timeout = static_cast<DWORD>(NumberArg(args, 2, "a time in ms"));
    if (process && ::WaitForSingleObject(process.Get(), timeout) == WAIT_OBJECT_0) return 0;
    throw ProbeError("the process did not end in time");
}

int Ping(const Args& args)
{
    HWND main = MainWindowOf(PidArg(args, 1));
    const long count = NumberArg(args, 2, "a count");
    LARGE_INTEGER frequency = {};
    ::QueryPerformanceFrequency(&frequency);
    std::vector<std::string> times;
    bool answered = true;
    for (long i = 0; i < count && answered; ++i) {
        LARGE_INTEGER start = {}, end = {};
        ::QueryPerformanceCounter(&start);
        answered = TrySend(main, WM_NULL, 0, 0).has_value();
        ::QueryPerformanceCounter(&end);
        char ms[32];
        std::snprintf(ms, sizeof ms, "%.3f",
                      1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                          static_cast<double>(frequency.QuadPart));
        times.push_back(ms);
    }
    WriteOut("{\"ms\": " + JsonList(times) + ", \"answered\": " + Json(answered) + "}\n",
             STD_OUTPUT_HANDLE);
    return answered ? 0 : 1;
}

// The control of that id in a visible window of the process, once there is one.
HWND ControlOnceThere(DWORD pid, const std::wstring& id)
{
    try {
        return FindControl(pid, id);
    } catch (const ProbeError&) {
        return nullptr;   // no window yet
    }
}

// Measured on the system's own clock from the process's creation, so a console
// program and a window are timed alike. Start the program once the probe has
// made the marker file (its output only shows when it ends); "late" says the
// control was already enabled when the probe first looked, so the time is
// only an upper bound.
int Time(const Args& args)
{
    const std::wstring& image = TextArg(args, 1, "an image name");
    const DWORD timeout = static_cast<DWORD>(NumberArg(args, 2, "a time in ms"));
    const std::wstring& marker = TextArg(args, 3, "a marker file");
    const std::optional<std::wstring> control =
        args.size() > 4 ? std::optional<std::wstring>(args[4]) : std::nullopt;
    if (!UniqueHandle(::CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr)))
        throw ProbeError("cannot make the marker file");
    const DWORD start = ::GetTickCount();
    auto inTime = [&] { return ::GetTickCount() - start <= timeout; };
    std::vector<DWORD> pids;
    while ((pids = ProcessesNamed(image)).empty()) {
        if (!inTime()) throw ProbeError("no process " + WideToUtf8(image) + " in time");
        ::Sleep(5);
    }
    UniqueHandle process = OpenTarget(pids.front(), SYNCHRONIZE | PROCESS_QUERY_INFORMATION);
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    std::uint64_t done = 0;
    bool late = false;
    if (control) {
        // Looked for once, then only its state is asked: the program being
        // timed should not pay for a probe that reads its whole window.
        HWND found = nullptr;
        late = true;
        while (!(found = ControlOnceThere(pids.front(), *control))) {
            if (!inTime()) throw ProbeError("the control did not appear in time");
            late = false;
            ::Sleep(10);
        }
        while (!::IsWindowEnabled(found)) {
            if (!inTime()) throw ProbeError("the control was not enabled in time");
            late = false;
            ::Sleep(10);
        }
        done = NowTicks();
    } else if (::WaitForSingleObject(process.Get(), timeout) != WAIT_OBJECT_0) {
        throw ProbeError("the process did not end in time");
    }
    if (!::GetProcessTimes(process.Get(), &created, &exited, &kernel, &user))
        throw ProbeError("cannot read the process's times");
    if (!control) done = FileTimeTicks(exited);
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.1f", static_cast<double>(done - FileTimeTicks(created)) / 1e4);
    WriteOut(std::string("{\"ms\": ") + ms + ", \"late\": " + Json(late) + "}\n", STD_OUTPUT_HANDLE);
    return 0;
}


struct Command {
    const wchar_t* name;
    int (*run)(const Args&);
};

constexpr Command kCommands[] = {
    {L"find", Find},   {L"wait", Wait},       {L"dump", Dump},   {L"modules", Modules},
    {L"click", Click}, {L"settext", SetText}, {L"check", Check}, {L"select", Select},
    {L"key", Key},     {L"close", Close},     {L"ping", Ping},   {L"time", Time},
    {L"drop", Drop},
};

Args CommandLineArgs()
{
    int count = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    LocalMemory owner(reinterpret_cast<HLOCAL>(argv));
    Args args;
    for (int i = 1; argv != nullptr && i < count; ++i) args.emplace_back(argv[i]);
    return args;
}

}   // namespace

int main()
{
    // Rects in the screen's own pixels, as a screenshot has them, not scaled
    // to 96 DPI for a program that knows no better.
    ::SetProcessDPIAware();
    const Args args = CommandLineArgs();
    for (const Command& command : kCommands) {
        if (args.empty() || args[0] != command.name) continue;
        try {
            return command.run(args);
        } catch (const ProbeError& error) {
            WriteOut("window_probe: " + error.Message() + "\n", STD_ERROR_HANDLE);
            return 1;
        } catch (const std::exception& error) {   // a number out of range
            WriteOut(std::string("window_probe: ") + error.what() + "\n", STD_ERROR_HANDLE);
            return 2;
        }
    }
    WriteOut("usage: window_probe find|wait|dump|modules|click|settext|check|select|key|close|ping|time|drop "
             "...\n",
             STD_ERROR_HANDLE);
    return 2;
}
