#include "config_tool/report_encoding.h"

#include "base/text_convert.h"
#include "rules/path_compare.h"

// AnsiToUtf8, WideToUtf8, Utf8ToWide and Utf16Units are base/text_convert's own.

std::string WideToAnsi(const std::wstring& wide) { return WideToText(wide.c_str()); }

std::size_t WideLengthOf(std::string_view ansi) { return WideLength(ansi); }

bool SameFileName(std::string_view a, std::string_view b)
{
    return SameFileSystemPath(TextToWide(a), TextToWide(b));
}

std::wstring AnsiToWide(std::string_view ansi) { return TextToWide(ansi); }

bool AnsiHolds(std::wstring_view character) { return ExactAnsiText(character).has_value(); }
