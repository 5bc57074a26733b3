// Telling config.ini's encoding from its bytes: IsValidUtf8 against a
// strict decoder of its own, and the encoding against the order of the
// marks, for any bytes at all.
#include "rules/config_encoding.h"
#include "fuzz_input.h"

namespace {

// Decodes every character the long way round: its code point from the bits,
// then the rules of RFC 3629 on the code point (shortest form, no surrogate,
// nothing past U+10FFFF). Each decoded character is encoded again and must
// give its own bytes back, which checks the decoder as well.
bool StrictlyValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (lead < 0x80) {
            length = 1;
            point = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        if (s.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = point << 6 | (next & 0x3F);
        }
        const std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < shortest[length] || point > 0x10FFFF) return false;
        if (point >= 0xD800 && point <= 0xDFFF) return false;

        std::string again;
        if (point < 0x80) {
            again += static_cast<char>(point);
        } else if (point < 0x800) {
            again += static_cast<char>(0xC0 | point >> 6);
            again += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            again += static_cast<char>(0xE0 | point >> 12);
            again += static_cast<char>(0x80 | (point >> 6 & 0x3F));
            again += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            again += static_cast<char>(0xF0 | point >> 18);
            again += static_cast<char>(0x80 | (point >> 12 & 0x3F));
            again += static_cast<char>(0x80 | (point >> 6 & 0x3F));
            again += static_cast<char>(0x80 | (point & 0x3F));
        }
        FUZZ_CHECK(s.substr(i, length) == again);
        i += length;
    }
    return true;
}

bool HoldsHighByte(std::string_view s)
{
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

ConfigEncoding ExpectedEncoding(std::string_view s)
{
    if (s.substr(0, 3) == "\xEF\xBB\xBF") return ConfigEncoding::Utf8Bom;
    if (s.substr(0, 2) == "\xFF\xFE") return ConfigEncoding::Utf16Le;
    if (s.substr(0, 2) == "\xFE\xFF") return ConfigEncoding::Utf16Be;
    if (HoldsHighByte(s) && StrictlyValidUtf8(s)) return ConfigEncoding::Utf8;
    return ConfigEncoding::Ansi;
}

// The lines of each encoding, stated the long way: every line cut out on
// its own, the UTF-8 ones told by the strict decoder.
MixedLines ExpectedMixedLines(std::string_view s)
{
    if (s.substr(0, 2) == "\xFF\xFE" || s.substr(0, 2) == "\xFE\xFF") return {};
    if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    if (StrictlyValidUtf8(s)) return {};
    MixedLines lines;
    std::vector<std::string_view> cut;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '\n') {
            cut.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    for (std::size_t i = 0; i < cut.size(); ++i) {
        if (!HoldsHighByte(cut[i])) continue;
        bool longCharacter = false;
        for (const char c : cut[i]) longCharacter = longCharacter || static_cast<unsigned char>(c) >= 0xE0;
        const bool utf8 = StrictlyValidUtf8(cut[i]) && longCharacter;
        (utf8 ? lines.utf8 : lines.other).push_back(static_cast<int>(i + 1));
    }
    if (lines.utf8.empty() || lines.other.empty()) return {};
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool valid = IsValidUtf8(bytes);
    FUZZ_CHECK(valid == StrictlyValidUtf8(bytes));
    FUZZ_CHECK(DetectConfigEncoding(bytes) == ExpectedEncoding(bytes));
    const MixedLines mixed = MixedEncodingLines(bytes);
    const MixedLines expected = ExpectedMixedLines(bytes);
    FUZZ_CHECK(mixed.utf8 == expected.utf8 && mixed.other == expected.other);
    // A file that is valid UTF-8 as a whole mixes nothing.
    if (valid) FUZZ_CHECK(mixed.utf8.empty() && mixed.other.empty());
    // Validity is a property of each character: a valid text stays valid
    // when cut between characters, and no cut makes an invalid one valid
    // unless the bad part is cut away.
    if (valid && size > 0) {
        std::size_t cut = data[0] % size;
        while (cut > 0 && (data[cut] & 0xC0) == 0x80) --cut;
        FUZZ_CHECK(IsValidUtf8(bytes.substr(0, cut)) && IsValidUtf8(bytes.substr(cut)));
    }
    return 0;
}
