// Sections of config.ini added, changed or taken out on the file's own
// bytes: every byte no edit touches stays as it was (notes, blank lines,
// unknown keys, the encoding, the byte-order mark, the line breaks). Needs no
// Windows: the code-page conversions come in through TextCodec.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config_tool/capture_text.h"
#include "rules/config_encoding.h"
#include "rules/config_keys.h"

// The program's ANSI texts (the system code page) and Unicode, both ways,
// by the rules the profile routines follow. A text that cannot be converted
// at all gives an empty one; a character without a form in the target
// becomes the code page's stand-in.
class TextCodec {
public:
    virtual std::u16string AnsiToUtf16(std::string_view ansi) const = 0;
    // Up to the first zero unit.
    virtual std::string Utf16ToAnsi(std::u16string_view utf16) const = 0;
    virtual std::u16string Utf8ToUtf16(std::string_view utf8) const = 0;
    // Up to the first zero unit.
    virtual std::string Utf16ToUtf8(std::u16string_view utf16) const = 0;

protected:
    ~TextCodec() = default;
};

// One line of the file: where its bytes are (its break, and for the first
// line the byte-order mark, included) and its text in ANSI, without its
// break, for finding sections and keys.
struct FileLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string text;
};

// The file's lines, each ended by its LF (a UTF-16 one in a UTF-16 file).
std::vector<FileLine> SplitLines(std::string_view bytes, ConfigEncoding encoding, const TextCodec& codec);

enum class SectionEditKind {
    Add,      // a new section after the last line
    Change,   // the keys whose values differ get the new ones; other lines stay
    Delete,   // its header and every line up to the next header go
};

// One edit of a section. Change and Delete work on the first section of the
// name, the one the profile routines read, and only when its lines still
// give `read`: a value whose read failed unseen comes back empty, and the
// section must not be rewritten from it.
struct SectionEdit {
    SectionEditKind kind = SectionEditKind::Add;
    ConfigSection section;   // the name, and for Add and Change the values it gets
    ShortcutEntry read;      // Change, Delete: the values the file gave for it
};

// The file's bytes (in `encoding`, as DetectConfigEncoding tells it) with
// the edits made, new sections appended in their order, each after a blank
// line; nullopt when a section to change or delete is not found or its lines
// do not say what was read.
std::optional<std::string> EditConfig(std::string_view bytes, ConfigEncoding encoding,
                                      const std::vector<SectionEdit>& edits, const TextCodec& codec);

// Why config.ini is left as it is before anything is planned.
enum class ConfigRefusal {
    None,
    Unreadable,          // it cannot be read: held by another program, or a folder
    FolderNotWritable,   // no new file can be made in its folder
    ReadOnly,            // the file is read-only
    Utf16Be,             // UTF-16BE, which Restore.exe does not read
    NotReadAsRestore,    // a UTF-8 file whose UTF-16 copy could not be made (the temporary folder?)
    TooLarge,            // over the 16 MiB the programs hold of config.ini (or a device that never ends)
};

// Why a rewrite of config.ini stopped; the file is as it was.
enum class RewriteFailure {
    None,
    SectionNotFound,     // a section to change is not found, or its lines say other values
    TempNotWritten,      // the new file could not be written beside config.ini
    ReadsBackOtherwise,  // read back the way Restore.exe reads it, the new file gives other values
    BackupNotWritten,    // config.ini.bak could not be written
    NotReplaced,         // the new file could not take config.ini's place
    ChangedMeanwhile,    // config.ini is no longer what was read (edited since, or gone):
                         // writing would throw the other change away
};
