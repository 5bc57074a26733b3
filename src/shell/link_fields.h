// The two link values that travel as text to the script host's shell object
// but as numbers to the shell's own link object: the icon location and the
// hotkey. Read here from the UTF-16 text the shell object would receive, the
// way it reads them, so that a link written either way carries the same
// values.
#pragma once

#include <cstdint>
#include <string>

struct IconLocationParts {
    std::wstring path;
    int index = 0;
};

// L"D:\Apps\tool.exe,3" -> L"D:\Apps\tool.exe" and 3. Split at the last
// comma; the index is the decimal number after it (blanks before it skipped,
// a sign allowed, whatever follows the digits ignored; 0 when there are none,
// and kept within int). No comma: the whole text is the path, index 0.
IconLocationParts SplitIconLocation(const std::wstring& location);

// L"Ctrl+Alt+E" -> the link object's hotkey word: the virtual key in the low
// byte, the modifiers (Shift 1, Ctrl 2, Alt 4, Ext 8) in the high byte.
// Modifiers are Alt, Ctrl, Shift and Ext, each ended by "+", in any order;
// the key is a letter, a digit or F1 to F24. Letter case and blanks around a
// part do not matter. 0, no hotkey, for empty text or any other text.
std::uint16_t HotkeyCode(const std::wstring& hotkey);
