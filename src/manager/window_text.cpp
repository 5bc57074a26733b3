/*
 * Converts between the programs' narrow texts in the process code page TextCodePage and the UTF-16
 * the W API takes, and sets and reads control texts through those conversions.
 */
#include "manager/window_text.h"

#include "base/process_state.h"
#include "base/text_convert.h"

std::wstring Wide(std::string_view text) { return TextToWide(text, static_cast<UINT>(TextCodePage)); }

std::string Narrow(const std::wstring& wide) { return WideToText(wide.c_str(), static_cast<UINT>(TextCodePage)); }

std::wstring EditText(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines) {
        // The separator is added only once joined has text, so leading empty lines add nothing:
        // {"", "a"} gives "a".
        if (!joined.empty()) joined += "\r\n";
        joined += line;
    }
    return Wide(joined);
}

void SetText(HWND control, std::string_view text) { ::SetWindowTextW(control, Wide(text).c_str()); }

std::wstring TextOf(HWND control)
{
    // One more unit is reserved for the terminator GetWindowTextW writes; the string is then cut
    // to the count that call returns.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}
