#include "config_tool/console.h"

#include <windows.h>

#include <cstdio>

#include "base/text.h"
#include "base/text_convert.h"

namespace {

void WriteAll(HANDLE out, std::string_view text)
{
    while (!text.empty()) {
        DWORD written = 0;
        if (!::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            written == 0) {
            return;
        }
        text.remove_prefix(written);
    }
}

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

// A console shows text in its own code page, whatever the bytes are: UTF-8
// goes to it as UTF-16, which it shows right in any code page.
void WriteUtf8(HANDLE out, std::string_view utf8)
{
    if (!IsConsole(out)) {
        WriteAll(out, utf8);
        return;
    }
    std::wstring_view wide;
    const std::wstring text = TextToWide(utf8, CP_UTF8);
    for (wide = text; !wide.empty();) {
        DWORD written = 0;
        if (!::WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) ||
            written == 0) {
            return;
        }
        wide.remove_prefix(written);
    }
}

void WriteLine(HANDLE out, std::string_view text)
{
    WriteAll(out, EscapeControlBytes(text));
    WriteAll(out, "\r\n");
}

}  // namespace

std::string EscapeControlBytes(std::string_view text)
{
    // Tabs and line breaks are the report's own layout.
    return text::EscapeControlBytes(text, "\t\r\n");
}

void Print(std::string_view text) { WriteAll(::GetStdHandle(STD_OUTPUT_HANDLE), text); }

void PrintUtf8(std::string_view utf8) { WriteUtf8(::GetStdHandle(STD_OUTPUT_HANDLE), utf8); }

void PrintLine(std::string_view text) { WriteLine(::GetStdHandle(STD_OUTPUT_HANDLE), text); }

void PrintError(std::string_view text) { WriteLine(::GetStdHandle(STD_ERROR_HANDLE), text); }

namespace {

// A console's line is redrawn a few times a second; a file gets a line a second.
constexpr unsigned long kConsoleEveryMs = 250;
constexpr unsigned long kFileEveryMs = 1000;

}  // namespace

ProgressLine::ProgressLine(Text text)
    : text_(text), console_(IsConsole(::GetStdHandle(STD_ERROR_HANDLE))), startMs_(::GetTickCount()),
      pace_(console_ ? kConsoleEveryMs : kFileEveryMs)
{
}

void ProgressLine::Show(int done, int total)
{
    // The tick count wraps after 49 days; the difference stays right.
    const unsigned long elapsed = ::GetTickCount() - startMs_;
    if (finished_ || !pace_.Due(elapsed, done, total)) return;
    HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    if (console_) {
        WriteAll(err, "\r" + text_(done, total));
    } else {
        WriteLine(err, text_(done, total));
    }
}

std::function<void(int, int)> ProgressLine::Callback()
{
    return [this](int done, int total) { Show(done, total); };
}

void ProgressLine::Finish()
{
    if (finished_) return;
    finished_ = true;
    if (console_ && pace_.Shown()) WriteAll(::GetStdHandle(STD_ERROR_HANDLE), "\r\n");
}

void WaitForEnterIfOwnConsole()
{
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (!IsConsole(out)) return;
    DWORD processes[2] = {};
    if (::GetConsoleProcessList(processes, 2) != 1) return;
    Print("\r\n按回车键关闭窗口……");
    HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    char line[256];
    DWORD read = 0;
    ::ReadFile(in, line, sizeof line, &read, nullptr);
}
