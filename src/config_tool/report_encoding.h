// The conversions the reports' texts need, kept apart so that the texts
// build without Windows: the program converts through the process's ANSI
// code page (report_encoding_win.cpp), the native build of the unit tests
// through iconv's code page 936, the one the program's own texts are in
// (report_encoding_host.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/utf16_bytes.h"

// An ANSI text as UTF-8; bytes that are no character of the code page
// become U+FFFD.
std::string AnsiToUtf8(std::string_view ansi);

// UTF-16 text (what the shell reads from a link) as UTF-8, and as ANSI.
std::string WideToUtf8(const std::wstring& wide);
std::string WideToAnsi(const std::wstring& wide);

// UTF-8 and ANSI text as UTF-16 (the build's wide text); bytes that are no
// character become U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);
std::wstring AnsiToWide(std::string_view ansi);

// Whether the code page has the character (one or two UTF-16 units) itself,
// not a look-alike.
bool AnsiHolds(std::wstring_view character);

// How many UTF-16 units Windows counts the ANSI text to be: the length that
// MAX_PATH limits, whatever its bytes.
std::size_t WideLengthOf(std::string_view ansi);

// Whether two ANSI paths name the same file as Windows compares file names:
// letter case ignored, beyond ASCII too (Ａ and ａ, Д and д). The program
// takes rules/path_compare's file-system rule; the native build folds the
// letters by the Unicode tables.
bool SameFileName(std::string_view a, std::string_view b);
