#include "config_tool/config_replace.h"

#include <windows.h>

#include <algorithm>

#include "base/fault_undo.h"
#include "base/program_path.h"
#include "base/text_convert.h"
#include "base/win_handles.h"
#include "config_tool/folder_access.h"
#include "rules/config_reading.h"

namespace {

enum class ReadResult { Read, Missing, Refused, TooLarge };

ReadResult ReadWhole(const std::string& path, std::string& bytes)
{
    UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return ReadResult::Missing;
        return ReadResult::Refused;
    }
    char chunk[1 << 16];
    for (;;) {
        DWORD read = 0;
        // A read that fails part-way must not pass for a shorter file: its
        // bytes are what the new config.ini starts with.
        if (!::ReadFile(file.Get(), chunk, sizeof chunk, &read, nullptr)) return ReadResult::Refused;
        if (read == 0) break;
        bytes.append(chunk, read);
        // Counted as read, not by the file's size: a link to a device
        // that never ends has none.
        if (bytes.size() > static_cast<std::size_t>(kMaxConvertedBytes)) {
            std::string().swap(bytes);
            return ReadResult::TooLarge;
        }
    }
    return ReadResult::Read;
}

bool WriteWhole(const std::string& path, const std::string& bytes)
{
    // Shared for deleting alone: a fault that ends the program while the
    // file is open must still be able to delete it.
    UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (!::WriteFile(file.Get(), bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        done += written;
    }
    return ::FlushFileBuffers(file.Get()) != 0;
}

// The file the new config.ini is written to beside the old one: it goes on
// every way out but the replace, a run-time fault's included.
class FileBeside final : public FaultUndo {
public:
    explicit FileBeside(std::string path) : path_(std::move(path)) {}
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;
    ~FileBeside() { Remove(); }

    const std::string& Path() const { return path_; }
    // It has become config.ini.
    void Replaced() { gone_ = true; }
    void Undo() noexcept override { Remove(); }

private:
    // Gone only once deleted: a fault that comes before the delete deletes it.
    void Remove() noexcept
    {
        if (gone_) return;
        ::DeleteFileA(path_.c_str());
        gone_ = true;
    }

    std::string path_;
    bool gone_ = false;
};

bool MoveInPlaceOf(const std::string& from, const std::string& to)
{
    return ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// The file as it was into config.ini.bak, in place of an older one: written
// whole beside it first, so that a failure leaves the older one.
bool SaveBackup(const std::string& configPath, const std::string& bytes)
{
    FileBeside temp(configPath + ".bak.capture-" + std::to_string(::GetCurrentProcessId()));
    if (!WriteWhole(temp.Path(), bytes)) return false;
    if (!MoveInPlaceOf(temp.Path(), configPath + ".bak")) return false;
    temp.Replaced();
    return true;
}

class SystemCodec final : public TextCodec {
public:
    std::u16string AnsiToUtf16(std::string_view ansi) const override { return Units(TextToWide(ansi)); }
    std::string Utf16ToAnsi(std::u16string_view utf16) const override { return WideToText(Wide(utf16).c_str()); }
    std::u16string Utf8ToUtf16(std::string_view utf8) const override { return Units(Utf8ToWide(utf8)); }
    std::string Utf16ToUtf8(std::u16string_view utf16) const override { return WideToUtf8(Wide(utf16)); }

private:
    // wchar_t is a UTF-16 unit on Windows.
    static std::u16string Units(const std::wstring& wide) { return {wide.begin(), wide.end()}; }
    static std::wstring Wide(std::u16string_view units) { return {units.begin(), units.end()}; }
};

// Whether config.ini is still the file that was read: the same bytes, or
// still missing.
bool StillAsRead(const std::string& configPath, const ConfigOnDisk& old)
{
    std::string now;
    const ReadResult read = ReadWhole(configPath, now);
    if (!old.exists) return read == ReadResult::Missing;
    return read == ReadResult::Read && now == old.bytes;
}

}  // namespace

ConfigRefusal OpenConfigForRewrite(const std::string& configPath, ConfigOnDisk& config)
{
    const ReadResult read = ReadWhole(configPath, config.bytes);
    if (read == ReadResult::Refused) return ConfigRefusal::Unreadable;
    if (read == ReadResult::TooLarge) return ConfigRefusal::TooLarge;
    config.exists = read == ReadResult::Read;
    // The new file is made beside it before it takes its place.
    config.folder = FolderToEnter(SplitProgramPath(configPath).runDirectory);
    if (!CanMakeFilesIn(config.folder)) return ConfigRefusal::FolderNotWritable;
    if (!config.exists) return ConfigRefusal::None;
    const DWORD attributes = ::GetFileAttributesA(configPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return ConfigRefusal::ReadOnly;
    }
    config.encoding = DetectConfigEncoding(config.bytes);
    if (config.encoding == ConfigEncoding::Utf16Be) return ConfigRefusal::Utf16Be;
    return ConfigRefusal::None;
}

const TextCodec& SystemTextCodec()
{
    static const SystemCodec codec;
    return codec;
}

RewriteFailure ReplaceConfig(const std::string& configPath, const ConfigOnDisk& old, const std::string& bytes,
                             const ReadBackCheck& readsBack)
{
    FileBeside temp(configPath + ".capture-" + std::to_string(::GetCurrentProcessId()));
    if (!WriteWhole(temp.Path(), bytes)) return RewriteFailure::TempNotWritten;
    if (!readsBack(temp.Path())) return RewriteFailure::ReadsBackOtherwise;
    if (!StillAsRead(configPath, old)) return RewriteFailure::ChangedMeanwhile;
    if (old.exists && !SaveBackup(configPath, old.bytes)) return RewriteFailure::BackupNotWritten;
    if (!MoveInPlaceOf(temp.Path(), configPath)) return RewriteFailure::NotReplaced;
    temp.Replaced();
    return RewriteFailure::None;
}
