// Every conversion between the three forms a text takes in the programs:
// bytes in a code page (the ANSI one the file routines and config.ini's
// values use, 936 for the texts the programs hold themselves), UTF-16 (the
// shell, COM, the console) and UTF-8 (JSON, a UTF-8 config.ini).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf16_bytes.h"

// Code page bytes as UTF-16; a code page that cannot convert gives empty text.
std::wstring TextToWide(std::string_view text, UINT codePage = CP_ACP);

// UTF-16 up to the first zero unit as code page bytes; a character the code
// page lacks becomes its default character ('?'), and a code page that
// cannot convert gives empty text.
std::string WideToText(const wchar_t* wide, UINT codePage = CP_ACP);

// UTF-16LE units given as bytes, up to their first zero unit (or all of them
// when there is none; an odd last byte is the low half of one more unit), as
// code page bytes.
std::string WideBytesToText(const std::vector<unsigned char>& wide, UINT codePage);

// How long Windows counts a text to be, in UTF-16 units: the length that
// MAX_PATH limits, whatever the text's bytes in the code page.
std::size_t WideLength(std::string_view text, UINT codePage = CP_ACP);

// The text in the ANSI code page when every character has a form of its own
// there; nullopt when one would become '?' or a look-alike (a best fit),
// which would name another file or none.
std::optional<std::string> ExactAnsiText(std::wstring_view wide);

// UTF-8 and UTF-16; WideToUtf8 stops at the first zero unit.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(const std::wstring& wide);

// ANSI text and UTF-8. Bytes that are no character of the code page become
// U+FFFD; a character the code page lacks becomes its default character.
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

