/*
 * Edits config.ini's sections on the file's own bytes. SplitLines cuts the bytes at each LF into
 * FileLines that hold byte offsets and an ANSI text. EditedSections finds each Change or Delete
 * section by those texts and checks that its lines still give the values read. It then rebuilds
 * the file from the untouched lines' bytes plus each section's replacement, and EditConfig appends
 * the Add sections. New text is ANSI converted into the file's encoding and never carries a mark.
 */
#include "config_tool/config_rewrite.h"

#include <algorithm>

namespace {

bool IsUtf16(ConfigEncoding encoding) { return encoding == ConfigEncoding::Utf16Le; }

// Length of the byte-order mark: 2 for UTF-16LE, 3 for UTF-8 with BOM, else 0. Callers clamp it to
// the file's size.
std::size_t MarkBytes(ConfigEncoding encoding)
{
    switch (encoding) {
    case ConfigEncoding::Utf16Le: return 2;
    case ConfigEncoding::Utf8Bom: return 3;
    case ConfigEncoding::Ansi:
    case ConfigEncoding::Utf16Be:
    case ConfigEncoding::Utf8:
        break;
    }
    return 0;
}

// ANSI text in the file's own encoding.
std::string InFileEncoding(const std::string& ansiText, ConfigEncoding encoding, const TextCodec& codec)
{
    // UTF-16LE puts each unit low byte first, so a unit 0x0041 becomes the bytes 0x41 0x00. UTF-8
    // is reached through UTF-16.
    switch (encoding) {
    case ConfigEncoding::Utf16Le: {
        std::string out;
        for (const char16_t unit : codec.AnsiToUtf16(ansiText)) {
            out += static_cast<char>(unit & 0xFF);
            out += static_cast<char>((unit >> 8) & 0xFF);
        }
        return out;
    }
    case ConfigEncoding::Utf8:
    case ConfigEncoding::Utf8Bom:
        return codec.Utf16ToUtf8(codec.AnsiToUtf16(ansiText));
    case ConfigEncoding::Ansi:
    case ConfigEncoding::Utf16Be:
        break;
    }
    return ansiText;
}

// In UTF-16 the break is the bytes 0x0A 0x00. A file of at most 2 bytes (empty, or only a mark)
// counts as ending in one, so no break is prepended to the first text.
bool EndsInBreak(const std::string& bytes, ConfigEncoding encoding)
{
    if (IsUtf16(encoding)) {
        return bytes.size() <= 2 || (bytes[bytes.size() - 2] == '\n' && bytes.back() == '\0');
    }
    return bytes.empty() || bytes.back() == '\n';
}

// Text appended to `old` in the file's own encoding; a file that does not
// end in a line break gets one first.
std::string Encoded(const std::string& ansiText, const std::string& old, ConfigEncoding encoding,
                    const TextCodec& codec)
{
    return InFileEncoding((EndsInBreak(old, encoding) ? "" : "\r\n") + ansiText, encoding, codec);
}

// Bytes [begin, end) are turned back into ANSI for matching. Begin is past any mark and end is at
// the LF, so only a CR just before it is dropped. UTF-16 is read low byte first.
std::string LineText(std::string_view bytes, std::size_t begin, std::size_t end, ConfigEncoding encoding,
                     const TextCodec& codec)
{
    if (IsUtf16(encoding)) {
        std::u16string units;
        for (std::size_t i = begin; i + 1 < end; i += 2) {
            units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8));
        }
        if (!units.empty() && units.back() == u'\r') units.pop_back();
        return codec.Utf16ToAnsi(units);
    }
    std::string line(bytes.substr(begin, end - begin));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (encoding == ConfigEncoding::Ansi) return line;
    return codec.Utf16ToAnsi(codec.Utf8ToUtf16(line));
}

// The keys whose values differ between a section's values and its new ones.
std::vector<KeyChange> KeyChanges(const ShortcutEntry& old, const ShortcutEntry& fresh)
{
    std::vector<KeyChange> changes;
    // kEntryKeys pairs each key name with a pointer to the ShortcutEntry member that holds its
    // value.
    for (const auto& [key, field] : kEntryKeys) {
        if (old.*field != fresh.*field) changes.push_back({key, fresh.*field});
    }
    return changes;
}

// One key whose value in the lines differs from what was read refuses the whole edit.
bool LinesSayWhatWasRead(const std::vector<std::string>& lines, LineRange range, const ShortcutEntry& read)
{
    for (const auto& [key, field] : kEntryKeys) {
        if (SectionValue(lines, range, key) != read.*field) return false;
    }
    return true;
}

// What replaces a section's lines.
struct Replacement {
    std::size_t end = 0;              // the line after the section's last; 0: no edit starts here
    std::vector<EditedLine> lines;    // none for a section taken out
};

// The file's bytes with the changed and deleted sections' lines replaced,
// and every other byte as it was; nullopt when such a section's lines
// cannot be found.
std::optional<std::string> EditedSections(std::string_view bytes, ConfigEncoding encoding,
                                          const std::vector<SectionEdit>& edits, const TextCodec& codec)
{
    // With only Add edits, the bytes come back unsplit.
    const bool any = std::any_of(edits.begin(), edits.end(),
                                 [](const SectionEdit& edit) { return edit.kind != SectionEditKind::Add; });
    if (!any) return std::string(bytes);
    const std::vector<FileLine> lines = SplitLines(bytes, encoding, codec);
    std::vector<std::string> texts;
    for (const FileLine& line : lines) texts.push_back(line.text);
    // Each section's replacement, by the index of its first line.
    std::vector<Replacement> replacements(lines.size());
    for (const SectionEdit& edit : edits) {
        if (edit.kind == SectionEditKind::Add) continue;
        const std::optional<LineRange> range = FindSectionLines(texts, edit.section.name);
        if (!range || !LinesSayWhatWasRead(texts, *range, edit.read)) return std::nullopt;
        // A second edit of the same section finds the same first line and replaces the first
        // edit's result. The clear() leaves a Delete with no lines.
        Replacement& replacement = replacements[range->first];
        replacement.end = range->end;
        replacement.lines.clear();
        if (edit.kind == SectionEditKind::Change) {
            replacement.lines = EditSectionLines(texts, *range, KeyChanges(edit.read, edit.section.values));
        }
    }
    std::string out;
    // Unreplaced lines are copied byte for byte. At a section's first line its replacement is
    // written and the scan jumps past the section's old lines.
    for (std::size_t i = 0; i < lines.size();) {
        const Replacement& replacement = replacements[i];
        if (replacement.end == 0) {
            out.append(bytes, lines[i].begin, lines[i].end - lines[i].begin);
            ++i;
            continue;
        }
        // The byte-order mark stays when the first line goes.
        if (i == 0 && replacement.lines.empty()) out.append(bytes, 0, std::min(MarkBytes(encoding), bytes.size()));
        for (const EditedLine& line : replacement.lines) {
            if (line.original != EditedLine::kNew) {
                const FileLine& kept = lines[line.original];
                out.append(bytes, kept.begin, kept.end - kept.begin);
            } else {
                // Encoded prefixes a CRLF when out ends without a break, as after a kept line that
                // had none.
                out += Encoded(line.text + "\r\n", out, encoding, codec);
            }
        }
        i = replacement.end;
    }
    return out;
}

}  // namespace

// Scanning steps by the code unit from past the mark, so in UTF-16 a 0x0A high byte at an odd
// offset is not taken for LF. A UTF-16LE file of mark, 'a', LF gives one line {0, 6, "a"}, because
// the first line's bytes include the mark. Bytes after the last LF form a final line.
std::vector<FileLine> SplitLines(std::string_view bytes, ConfigEncoding encoding, const TextCodec& codec)
{
    const bool wide = IsUtf16(encoding);
    const std::size_t unit = wide ? 2 : 1;
    std::vector<FileLine> lines;
    std::size_t begin = 0;
    std::size_t textBegin = std::min(MarkBytes(encoding), bytes.size());
    for (std::size_t i = textBegin; i + unit <= bytes.size(); i += unit) {
        if (bytes[i] != '\n' || (wide && bytes[i + 1] != '\0')) continue;
        lines.push_back({begin, i + unit, LineText(bytes, textBegin, i, encoding, codec)});
        begin = textBegin = i + unit;
    }
    if (begin < bytes.size()) {
        lines.push_back({begin, bytes.size(), LineText(bytes, textBegin, bytes.size(), encoding, codec)});
    }
    return lines;
}

// Each added section is preceded by CRLF unless nothing precedes it, which gives the blank line.
// For example, a body ending 'x=1\r\n' plus one Add becomes 'x=1\r\n\r\n' followed by the section
// text.
std::optional<std::string> EditConfig(std::string_view bytes, ConfigEncoding encoding,
                                      const std::vector<SectionEdit>& edits, const TextCodec& codec)
{
    std::optional<std::string> body = EditedSections(bytes, encoding, edits, codec);
    if (!body) return std::nullopt;
    std::string text;
    for (const SectionEdit& edit : edits) {
        if (edit.kind != SectionEditKind::Add) continue;
        if (!text.empty() || !body->empty()) text += "\r\n";
        text += SectionText(edit.section);
    }
    if (text.empty()) return body;
    return *body + Encoded(text, *body, encoding, codec);
}
