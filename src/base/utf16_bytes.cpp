/*
 * Splits UTF-16 bytes into units and units into little-endian bytes, pair by pair, without
 * handling a byte order mark or surrogate pair.
 */
#include "base/utf16_bytes.h"

std::wstring Utf16Units(std::string_view bytes, bool bigEndian)
{
    std::wstring units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        // Bytes 0x41 0x00 give unit 0x0041 little-endian and 0x4100 big-endian.
        units += static_cast<wchar_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    return units;
}

std::string Utf16LeBytes(std::wstring_view wide)
{
    std::string bytes;
    bytes.reserve(wide.size() * 2);
    for (const wchar_t unit : wide) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>((unit >> 8) & 0xFF);
    }
    return bytes;
}
