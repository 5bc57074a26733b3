#include "config_tool/report_encoding.h"

#include "base/com_text.h"

std::string AnsiToUtf8(std::string_view ansi) { return WideToText(TextToWide(ansi).c_str(), CP_UTF8); }

std::string WideToUtf8(const std::wstring& wide) { return WideToText(wide.c_str(), CP_UTF8); }

std::string WideToAnsi(const std::wstring& wide) { return WideToText(wide.c_str()); }

std::size_t WideLengthOf(std::string_view ansi) { return WideLength(ansi); }
