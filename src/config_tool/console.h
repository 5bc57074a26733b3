// What RestoreConfig prints: texts for people in the console's ANSI code
// page, JSON lines in UTF-8, and the pause that keeps a double-clicked
// window open.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "config_tool/progress.h"

// Writes the bytes as they are (texts of the program are code page 936).
void Print(std::string_view text);
// A line for people: control bytes (a binary config.ini's ESC, BEL...) are
// shown escaped, as \x1B, never sent to the console to act.
void PrintLine(std::string_view text = {});
void PrintError(std::string_view text);

// UTF-8 text (JSON): as UTF-8 bytes when redirected, and to a console as
// UTF-16, so that it reads right whatever the console's code page.
void PrintUtf8(std::string_view utf8);

// Every byte below 0x20 but the tab and the line breaks (a fault's text has
// lines; no value of config.ini has a break), and 0x7F, as \xNN; no byte of
// a two-byte character of code page 936 is one of them.
std::string EscapeControlBytes(std::string_view text);

// Started by a double-click, the program owns its console alone and the
// window closes the moment it ends: then ask for Enter first.
void WaitForEnterIfOwnConsole();

// The count of long work, on the error stream, paced by ProgressPace: in a
// console one line rewritten in place; to a file or a pipe, where a
// rewritten line would pile up, a line per count and fewer counts. Stdout
// never sees it.
class ProgressLine {
public:
    using Text = std::string (*)(int done, int total);

    explicit ProgressLine(Text text);
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine() { Finish(); }

    void Show(int done, int total);
    std::function<void(int, int)> Callback();
    // Ends the console's line, once anything was shown.
    void Finish();

private:
    Text text_;
    bool console_;
    unsigned long startMs_;
    ProgressPace pace_;
    bool finished_ = false;
};
