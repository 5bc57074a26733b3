#include "rules/config_reading.h"

#include <windows.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text_convert.h"
#include "base/win_handles.h"
#include "rules/config_keys.h"
#include "rules/profile_text.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr wchar_t kUtf16Mark = 0xFEFF;

// The text of a UTF-8 file as UTF-16 units led by the UTF-16 mark.
std::wstring Utf16CopyOf(std::string_view utf8File)
{
    if (utf8File.substr(0, kUtf8Mark.size()) == kUtf8Mark) utf8File.remove_prefix(kUtf8Mark.size());
    return std::wstring(1, kUtf16Mark) + Utf8ToWide(utf8File);
}

// The temporary folder with its trailing backslash; empty when Windows
// reports none or one too long for the ANSI file routines anyway.
std::wstring TempFolder()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) return {};
    return std::wstring(buffer, length);
}

// The short (8.3) form of an existing path; empty when there is none.
std::wstring ShortPath(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = ::GetShortPathNameW(path.c_str(), buffer, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) return {};
    return std::wstring(buffer, length);
}

// The path in the ANSI code page when every character has its own form there
// and the whole fits the ANSI file routines; otherwise empty, since a
// character turned into '?' or a look-alike would name another file or none.
std::string ExactAnsiPath(const std::wstring& path)
{
    const std::optional<std::string> ansi = ExactAnsiText(path);
    if (!ansi || ansi->empty() || ansi->size() >= MAX_PATH) return {};
    return *ansi;
}

struct CopyPath {
    std::wstring wide;
    std::string ansi;
};

// Where this process's copy goes: in the temporary folder, named by the
// process id, under a name the ANSI profile routines can open. A folder
// whose name the code page cannot hold (a user name in another script) is
// tried by its short form; when that fails too there is no place.
std::optional<CopyPath> CopyPlace()
{
    const std::wstring folder = TempFolder();
    if (folder.empty()) return std::nullopt;
    const std::wstring name = L"Restore-config-" + std::to_wstring(::GetCurrentProcessId()) + L".ini";
    for (const std::wstring& place : {folder, ShortPath(folder)}) {
        if (place.empty()) continue;
        std::string ansi = ExactAnsiPath(place + name);
        if (!ansi.empty()) return CopyPath{place + name, std::move(ansi)};
    }
    return std::nullopt;
}

bool IsUtf8(ConfigEncoding encoding)
{
    return encoding == ConfigEncoding::Utf8 || encoding == ConfigEncoding::Utf8Bom;
}

}  // namespace

FileRead ReadFileOnce(const std::string& path)
{
    FileRead result;
    UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        result.openError = ::GetLastError();
        return result;
    }
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart > kMaxConvertedBytes) return result;
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        DWORD read = 0;
        if (!::ReadFile(file.Get(), bytes.data() + filled, static_cast<DWORD>(bytes.size() - filled),
                        &read, nullptr)) {
            return result;
        }
        if (read == 0) break;
        filled += read;
    }
    bytes.resize(filled);
    result.bytes = std::move(bytes);
    return result;
}

std::optional<std::string> ReadWholeFile(const std::string& path) { return ReadFileOnce(path).bytes; }

ConfigFile::ConfigFile(const std::string& configPath) : readPath_(configPath)
{
    const std::optional<std::string> bytes = ReadWholeFile(configPath);
    if (bytes) Take(*bytes, CopyWhen::Utf8);
}

ConfigFile::ConfigFile(const std::string& configPath, const std::optional<std::string>& bytes)
    : readPath_(configPath)
{
    if (bytes) Take(*bytes, CopyWhen::Always);
}

// A UTF-8 file is copied as UTF-16LE; any other, when asked, as it is.
void ConfigFile::Take(std::string_view bytes, CopyWhen when)
{
    encoding_ = DetectConfigEncoding(bytes);
    if (!IsUtf8(encoding_) && when == CopyWhen::Utf8) return;

    const std::wstring units = IsUtf8(encoding_) ? Utf16CopyOf(bytes) : std::wstring();
    const std::string_view content =
        IsUtf8(encoding_) ? std::string_view(reinterpret_cast<const char*>(units.data()),
                                             units.size() * sizeof(wchar_t))
                          : bytes;
    const std::optional<CopyPath> place = CopyPlace();
    if (place && copy_.Make(place->wide, content)) readPath_ = place->ansi;
}

bool ConfigFile::TempCopy::Make(const std::wstring& path, std::string_view content)
{
    path_ = path;
    UniqueHandle file(::CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (!file) return false;
    // Nothing from here on allocates, so a fault cannot come between the
    // file's making and its removal being due.
    made_ = true;
    const auto bytes = static_cast<DWORD>(content.size());
    DWORD written = 0;
    const bool whole =
        ::WriteFile(file.Get(), content.data(), bytes, &written, nullptr) && written == bytes;
    file.Reset();
    if (!whole) Remove();
    return whole;
}

void ConfigFile::TempCopy::Remove() noexcept
{
    if (!made_) return;
    // Made until deleted: a fault that comes before the delete deletes it.
    ::DeleteFileW(path_.c_str());
    made_ = false;
}

TextArray ReadSectionNames(const std::string& file)
{
    std::vector<char> buffer(kSectionListBytes, '\0');
    const DWORD length =
        ::GetPrivateProfileSectionNamesA(buffer.data(), kSectionListBytes, file.c_str());
    std::vector<std::string> names = SplitNulList(buffer.data(), length == 0 ? 0 : buffer.size());
    if (length == kSectionListBytes - 2) names = DropCutName(std::move(names), buffer.size());
    return TextArray(std::move(names));
}

std::string ReadValue(const std::string& file, const std::string& section, const std::string& key)
{
    const std::string fileText(SkipLeadingBlanks(file));
    const std::string sectionText(SkipLeadingBlanks(section));
    const std::string keyText(SkipLeadingBlanks(key));
    if (fileText.empty() || sectionText.empty() || keyText.empty()) return {};
    std::vector<char> buffer(kValueBytes, '\0');
    const DWORD length = ::GetPrivateProfileStringA(sectionText.c_str(), keyText.c_str(), "",
                                                    buffer.data(), kValueBytes, fileText.c_str());
    return std::string(buffer.data(), length);
}

ShortcutEntry ReadShortcutEntry(const std::string& file, const std::string& section)
{
    ShortcutEntry entry;
    for (const auto& [key, field] : kEntryKeys) entry.*field = ReadValue(file, section, key);
    return entry;
}

std::string ConfigPathIn(const std::string& runDirectory) { return runDirectory + "\\config.ini"; }
