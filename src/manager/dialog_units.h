// The window's measures in dialog units of the font the system gives
// messages (which already carries the screen's scale for a DPI-aware
// program), never in fixed pixels.
#pragma once

#include <windows.h>

#include <string_view>

#include "manager/gui_handles.h"

class DialogUnits {
public:
    // The message font of the system, measured on the window's screen.
    explicit DialogUnits(HWND window);

    HFONT Font() const { return font_.Get(); }
    int X(int units) const { return ::MulDiv(units, baseX_, 4); }
    int Y(int units) const { return ::MulDiv(units, baseY_, 8); }
    // The width the text takes in the font, in pixels.
    int TextWidth(std::wstring_view text) const;

private:
    UniqueFont font_;
    HWND window_;
    int baseX_ = 8;
    int baseY_ = 16;
};
