#include "rules/config_encoding.h"

#include <cstddef>

namespace {

bool StartsWith(std::string_view bytes, std::string_view mark)
{
    return bytes.substr(0, mark.size()) == mark;
}

bool HasHighByte(std::string_view bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// A line that is valid UTF-8 with a character of three bytes or more (every
// Chinese character): a GBK line of a character or two can be valid UTF-8
// by chance, but hardly ever with such a sequence as well.
bool LooksUtf8(std::string_view line)
{
    if (!IsValidUtf8(line)) return false;
    for (const char c : line) {
        if (static_cast<unsigned char>(c) >= 0xE0) return true;
    }
    return false;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // The range the second byte may take narrows for the lead bytes whose
        // sequences would otherwise be overlong, surrogates or past U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (bytes.size() - i < length) return false;
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < low || second > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (!IsContinuation(static_cast<unsigned char>(bytes[i + k]))) return false;
        }
        i += length;
    }
    return true;
}

ConfigEncoding DetectConfigEncoding(std::string_view bytes)
{
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return ConfigEncoding::Utf8Bom;
    if (StartsWith(bytes, "\xFF\xFE")) return ConfigEncoding::Utf16Le;
    if (StartsWith(bytes, "\xFE\xFF")) return ConfigEncoding::Utf16Be;
    if (HasHighByte(bytes) && IsValidUtf8(bytes)) return ConfigEncoding::Utf8;
    return ConfigEncoding::Ansi;
}

MixedLines MixedEncodingLines(std::string_view bytes)
{
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    } else if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
        return {};
    }
    // Valid as a whole, the file is read as UTF-8 and every line reads right.
    if (IsValidUtf8(bytes)) return {};
    MixedLines lines;
    int number = 0;
    while (!bytes.empty() || number == 0) {
        ++number;
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        if (HasHighByte(line)) (LooksUtf8(line) ? lines.utf8 : lines.other).push_back(number);
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    if (lines.utf8.empty() || lines.other.empty()) return {};
    return lines;
}
