#include "config_tool/report_encoding.h"

#include "base/text_convert.h"

// AnsiToUtf8 and WideToUtf8 are base/text_convert's own.

std::string WideToAnsi(const std::wstring& wide) { return WideToText(wide.c_str()); }

std::size_t WideLengthOf(std::string_view ansi) { return WideLength(ansi); }

namespace {

std::wstring UpperWide(std::string_view ansi)
{
    std::wstring wide = TextToWide(ansi);
    if (!wide.empty()) ::CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return wide;
}

}  // namespace

bool SameFileName(std::string_view a, std::string_view b) { return UpperWide(a) == UpperWide(b); }
