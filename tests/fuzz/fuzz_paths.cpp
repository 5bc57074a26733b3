// Moving a path or an icon to another drive, a path seen from a folder, a
// target's folder, and an icon location or hotkey read for the shell's link
// object.
#include <climits>
#include <cstdlib>

#include "rules/drive_paths.h"
#include "fuzz_input.h"
#include "shell/link_fields.h"
#include "shell/path_parts.h"

namespace {

void CheckDriveRewrites(std::string_view drive, std::string_view path, char letter)
{
    // The drive replaces exactly the first two bytes; the rest is untouched.
    const std::string moved = PathOnDrive(drive, path);
    const std::size_t kept = path.size() > 2 ? path.size() - 2 : 0;
    FUZZ_CHECK(moved.size() == drive.size() + kept);
    FUZZ_CHECK(moved.compare(0, drive.size(), drive) == 0);
    FUZZ_CHECK(moved.compare(drive.size(), kept, path.substr(path.size() - kept)) == 0);
    FUZZ_CHECK(NamesNothingOnDrive(path) == (path.size() <= 2));

    // An icon keeps its length and every byte but a leading drive letter,
    // which changes only when a colon follows it.
    const std::string icon = IconOnDrive(path, letter);
    FUZZ_CHECK(icon.size() == path.size());
    const bool hasDrive = path.size() >= 2 && fuzz::IsAsciiLetter(path[0]) && path[1] == ':';
    if (hasDrive) {
        FUZZ_CHECK(icon[0] == letter);
        FUZZ_CHECK(icon.compare(1, std::string::npos, path.substr(1)) == 0);
    } else {
        FUZZ_CHECK(icon == path);
    }
}

void CheckSeenFrom(std::string_view folder, std::string_view path)
{
    // The path's own text ends the path seen (one relative to a drive
    // without its drive): only what comes before it is the folder's.
    const std::string seen = PathSeenFrom(folder, path);
    const bool onDrive = path.size() >= 2 && fuzz::IsAsciiLetter(path[0]) && path[1] == ':';
    const std::string_view own = onDrive ? path.substr(2) : path;
    FUZZ_CHECK(seen.size() >= own.size());
    FUZZ_CHECK(seen.compare(seen.size() - own.size(), own.size(), own) == 0);
    if (folder.empty()) FUZZ_CHECK(seen == path);
}

void CheckParentDirectory(std::string_view path)
{
    // The folder is the path up to and including its last backslash
    // character, not counting one that ends the path; empty when there is no
    // such backslash. A 0x5C trail byte is never a backslash.
    const std::vector<bool> starts = fuzz::CharacterStarts(path);
    std::size_t end = path.size();
    if (end > 0 && starts[end - 1] && path[end - 1] == '\\') --end;
    std::string expected;
    for (std::size_t pos = end; pos-- > 0;) {
        if (starts[pos] && path[pos] == '\\') {
            expected = std::string(path.substr(0, pos + 1));
            break;
        }
    }
    FUZZ_CHECK(ParentDirectoryOf(path) == expected);
}

// Each byte as one UTF-16 unit: every unit below 0x100 can turn up.
std::wstring Widened(std::string_view bytes)
{
    std::wstring wide;
    for (const char c : bytes) wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

void CheckIconLocation(std::string_view bytes)
{
    // The path is everything before the last comma, the index what the C
    // library reads as a decimal number after it, kept within int. (No
    // ideographic space can come from bytes, the one blank the library
    // would not skip.)
    const std::wstring location = Widened(bytes);
    const IconLocationParts parts = SplitIconLocation(location);
    const std::size_t comma = bytes.rfind(',');
    if (comma == std::string_view::npos) {
        FUZZ_CHECK(parts.path == location && parts.index == 0);
        return;
    }
    FUZZ_CHECK(parts.path == location.substr(0, comma));
    const std::string after(bytes.substr(comma + 1));
    long long expected = std::strtoll(after.c_str(), nullptr, 10);
    if (expected > INT_MAX) expected = INT_MAX;
    if (expected < INT_MIN) expected = INT_MIN;
    FUZZ_CHECK(parts.index == expected);
}

void CheckHotkey(std::string_view hotkey)
{
    // No hotkey, or modifiers among the four and a letter, digit or F1-F24.
    const unsigned code = HotkeyCode(Widened(hotkey));
    if (code == 0) return;
    const unsigned key = code & 0xFF;
    FUZZ_CHECK((code >> 8) <= 0x0F);
    FUZZ_CHECK((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') ||
               (key >= 0x70 && key <= 0x87));
}

}  // namespace

// The new drive letter, the drive text (also the folder a path is seen
// from), then the path.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const char letter = static_cast<char>(input.Byte());
    const std::string drive(input.Field());
    const std::string path(input.Rest());

    CheckDriveRewrites(drive, path, letter);
    CheckSeenFrom(drive, path);
    CheckParentDirectory(path);
    CheckIconLocation(path);
    CheckHotkey(path);
    return 0;
}
