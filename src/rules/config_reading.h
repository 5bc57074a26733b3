// config.ini read the one way the program reads it: through the ANSI
// private-profile routines, with their buffer sizes and limits. The job and
// the configuration checker both read through here, so that what the checker
// reports is what the job would see.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/fault_undo.h"
#include "base/text_array.h"
#include "rules/config_encoding.h"
#include "rules/config_keys.h"

// The whole list of section names comes in one call; names beyond it, and
// the one it cuts, are not handled.
constexpr unsigned kSectionListBytes = 204800;
// At most 10239 bytes of a value arrive; a longer one is cut.
constexpr unsigned kValueBytes = 10240;
// Far beyond any configuration a person writes: the most of config.ini the
// programs hold in memory. A larger file is read as it is, not converted.
constexpr long long kMaxConvertedBytes = 16 * 1024 * 1024;

// The file the profile routines are pointed at for config.ini while this
// lives. The routines read ANSI files and UTF-16LE files with their mark, and
// nothing else: a UTF-8 config.ini (Notepad's default) would match none of
// the keys. So a config.ini that begins with the UTF-8 mark, or has no mark
// and is valid UTF-8 with at least one byte of 0x80 or above, is read
// through a copy of its text as UTF-16LE with the mark, in a file of this
// process's own in the temporary folder; the routines then turn every value
// into ANSI text exactly as they do for a UTF-16 config.ini. Any other file,
// and a UTF-8 one whose copy cannot be made, is read as it is. config.ini
// itself is never written. The copy goes when this does, and when a run-time
// fault ends the process first.
class ConfigFile {
public:
    explicit ConfigFile(const std::string& configPath);

    // The checker's reading, from the bytes one read of config.ini gave
    // (nothing: it could not be read whole): every reading then sees one
    // state of a file that may change meanwhile. The profile routines are
    // pointed at a copy of those bytes (UTF-16LE for UTF-8, as above; the
    // bytes as they are otherwise), or at config.ini itself when there are
    // no bytes or no copy can be made.
    ConfigFile(const std::string& configPath, const std::optional<std::string>& bytes);
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    const std::string& ReadPath() const { return readPath_; }

    // What config.ini's bytes say it is; Ansi when they cannot be read or are
    // too many to convert, since the file is then read as it is.
    ConfigEncoding Encoding() const { return encoding_; }

    // True when ReadPath is a copy.
    bool ReadsCopy() const { return copy_.Made(); }

private:
    enum class CopyWhen { Utf8, Always };
    void Take(std::string_view bytes, CopyWhen when);

    // The copy's file: removed by its owner, or before a fault is reported.
    class TempCopy final : public FaultUndo {
    public:
        TempCopy() = default;
        ~TempCopy() { Remove(); }

        // Writes the bytes to a file at `path`; false, and no file left,
        // when it cannot.
        bool Make(const std::wstring& path, std::string_view content);
        bool Made() const { return made_; }
        void Undo() noexcept override { Remove(); }

    private:
        void Remove() noexcept;

        std::wstring path_;
        bool made_ = false;
    };

    ConfigEncoding encoding_ = ConfigEncoding::Ansi;
    TempCopy copy_;
    std::string readPath_;
};

// A file from one open and one read.
struct FileRead {
    unsigned long openError = 0;          // the system's error when it could not be opened
    std::optional<std::string> bytes;     // nothing when not opened, not read or over 16 MiB
};
FileRead ReadFileOnce(const std::string& path);

// The whole file; nothing when it cannot be opened or read (missing, a
// folder, held by another program without sharing) or is over 16 MiB, the
// most the program converts.
std::optional<std::string> ReadWholeFile(const std::string& path);

// config.ini in the program's folder (for a drive's root, the bare drive).
std::string ConfigPathIn(const std::string& runDirectory);

// The section names of the file, in file order; a missing or unreadable file
// gives none.
TextArray ReadSectionNames(const std::string& file);

// One value, at most kValueBytes - 1 bytes; an absent key gives "".
std::string ReadValue(const std::string& file, const std::string& section, const std::string& key);

// The keys of a section, read in the order of kEntryKeys.
ShortcutEntry ReadShortcutEntry(const std::string& file, const std::string& section);
