// UTF-16 as the bytes of a file (a UTF-16 config.ini, a copy of one): the
// units and the bytes, with no conversion between code pages. Portable, so
// the host build reads such files as the programs do.
#pragma once

#include <string>
#include <string_view>

// The units of UTF-16 bytes, little- or big-endian; an odd last byte is no
// unit.
std::wstring Utf16Units(std::string_view bytes, bool bigEndian);

// The units as little-endian bytes.
std::string Utf16LeBytes(std::wstring_view wide);
