// How config.ini is encoded, told from its bytes alone.
#pragma once

#include <string_view>

enum class ConfigEncoding {
    Ansi,      // code page bytes (GBK here), also pure ASCII
    Utf16Le,   // UTF-16LE with its byte-order mark: the profile routines read it
    Utf16Be,   // UTF-16BE with its byte-order mark
    Utf8Bom,   // UTF-8 with its byte-order mark
    Utf8,      // no mark, valid UTF-8 with at least one byte of 0x80 or above
};

// A file without a mark is UTF-8 only when it is valid UTF-8 and holds a
// byte of 0x80 or above: a GBK file with the Chinese keys never is, and a
// pure ASCII file reads the same either way.
ConfigEncoding DetectConfigEncoding(std::string_view bytes);

// Valid UTF-8 as RFC 3629 defines it: no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);
