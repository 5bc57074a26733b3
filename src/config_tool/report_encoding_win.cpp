#include "config_tool/report_encoding.h"

#include "base/text_convert.h"

// AnsiToUtf8 and WideToUtf8 are base/text_convert's own.

std::string WideToAnsi(const std::wstring& wide) { return WideToText(wide.c_str()); }

std::size_t WideLengthOf(std::string_view ansi) { return WideLength(ansi); }
