// The window's texts: held in code page 936 like every text of the
// programs, handed to the W API as UTF-16.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

std::wstring Wide(std::string_view text);
std::string Narrow(const std::wstring& wide);

// Lines joined for a multi-line edit control.
std::wstring EditText(const std::vector<std::string>& lines);

void SetText(HWND control, std::string_view text);
std::wstring TextOf(HWND control);
