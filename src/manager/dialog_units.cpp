/*
 * Measures the system's message font once per DialogUnits object, falling back to DEFAULT_GUI_FONT
 * when it cannot be had. From that font it takes the two base units: half the average width of a
 * Latin letter pair, rounded, and the text height. X and Y scale dialog units by baseX/4 and
 * baseY/8. FontContext selects the font into the window's DC for each measurement.
 */
#include "manager/dialog_units.h"

namespace {

// A device context of the window with the font selected, given back on every path.
class FontContext {
public:
    FontContext(HWND window, HFONT font) : window_(window), dc_(::GetDC(window))
    {
        old_ = ::SelectObject(dc_, font);
    }
    FontContext(const FontContext&) = delete;
    FontContext& operator=(const FontContext&) = delete;
    // The old object goes back in before the DC is released, so the DC is not handed back with
    // this font still selected in it.
    ~FontContext()
    {
        ::SelectObject(dc_, old_);
        ::ReleaseDC(window_, dc_);
    }
    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace

DialogUnits::DialogUnits(HWND window) : window_(window)
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        font_.Reset(::CreateFontIndirectW(&metrics.lfMessageFont));
    }
    if (!font_) font_.Reset(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    const FontContext dc(window_, font_.Get());
    TEXTMETRICW text = {};
    ::GetTextMetricsW(dc.Get(), &text);
    // The average width of the Latin letters, as dialog units are defined.
    static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size = {};
    ::GetTextExtentPoint32W(dc.Get(), kLetters, 52, &size);
    // The width of 52 letters divided by 26 is the width of an average pair. For example, 364 px
    // gives 14, and (14 + 1) / 2 rounds that to 7, so X(4) is 7 px.
    if (size.cx > 0) baseX_ = (size.cx / 26 + 1) / 2;
    // When a measurement gives zero, the defaults of 8 and 16 stay.
    if (text.tmHeight > 0) baseY_ = text.tmHeight;
}

int DialogUnits::TextWidth(std::wstring_view text) const
{
    const FontContext dc(window_, font_.Get());
    SIZE size = {};
    ::GetTextExtentPoint32W(dc.Get(), text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}
