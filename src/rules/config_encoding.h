// How config.ini is encoded, told from its bytes alone.
#pragma once

#include <string_view>
#include <vector>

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

// The lines (numbered from 1, parted by LF) of a file that mixes GBK and
// UTF-8: among the lines with a byte of 0x80 or above, those that are valid
// UTF-8 holding a character of three bytes or more (as every Chinese one
// is; a GBK line of a character or two can be valid UTF-8 by chance, but
// hardly ever with such a character too), and all the others. Only a file without a mark or with the
// UTF-8 mark can mix them (the mark is no part of its first line), and only
// when it is not valid UTF-8 as a whole; both lists are empty unless both
// kinds are there.
struct MixedLines {
    std::vector<int> utf8;
    std::vector<int> other;
};
MixedLines MixedEncodingLines(std::string_view bytes);
