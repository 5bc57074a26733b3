#include "config_tool/console.h"

#include <windows.h>

#include <cstdio>

#include "base/com_text.h"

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

}  // namespace

void Print(std::string_view text) { WriteAll(::GetStdHandle(STD_OUTPUT_HANDLE), text); }

void PrintLine(std::string_view text)
{
    Print(text);
    Print("\r\n");
}

void PrintError(std::string_view text)
{
    HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
    WriteAll(err, text);
    WriteAll(err, "\r\n");
}

std::string AnsiToUtf8(std::string_view ansi)
{
    return WideToText(TextToWide(ansi).c_str(), CP_UTF8);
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
