// Moving the drive-rooted paths of 参数 to the drive a candidate was found
// on. What is "there" comes from the input too: a list of paths.
#include <set>
#include <string>

#include "fuzz_input.h"
#include "rules/drive_paths.h"

namespace {

bool SameLetter(char a, char b) { return (a | 0x20) == (b | 0x20); }

bool OpensPath(std::string_view s, std::size_t pos)
{
    return pos == 0 || s[pos - 1] == ' ' || s[pos - 1] == '\t' || s[pos - 1] == '"' ||
           s[pos - 1] == '=';
}

void CheckArguments(std::string_view arguments, char configured, char found,
                    const std::set<std::string>& onDisk)
{
    const auto exists = [&onDisk](const std::string& path) { return onDisk.count(path) != 0; };
    const auto there = [&](const std::string& path) {
        return exists(path) || exists(FolderOfDrivePath(path));
    };
    const ArgumentsOnNewDrive result = ArgumentsOnDrive(arguments, configured, found, exists);

    // Only letters change, and only where a moved path starts.
    FUZZ_CHECK(result.arguments.size() == arguments.size());
    if (SameLetter(configured, found)) FUZZ_CHECK(result.moved.empty());
    const std::vector<bool> starts = fuzz::CharacterStarts(arguments);
    std::size_t next = 0;
    for (std::size_t pos = 0; pos < arguments.size(); ++pos) {
        if (result.arguments[pos] == arguments[pos]) continue;
        FUZZ_CHECK(next < result.moved.size());
        const MovedArgumentPath& moved = result.moved[next++];
        FUZZ_CHECK(starts[pos] && OpensPath(arguments, pos));
        FUZZ_CHECK(SameLetter(arguments[pos], configured) && result.arguments[pos] == found);
        // The path as written, up to its end: the closing quote after a
        // quote, else a blank, or the end of the arguments.
        FUZZ_CHECK(arguments.substr(pos, moved.from.size()) == moved.from);
        FUZZ_CHECK(moved.from.size() >= 3 && moved.from.compare(1, 2, ":\\") == 0);
        const std::size_t end = pos + moved.from.size();
        const bool quoted = pos > 0 && arguments[pos - 1] == '"';
        FUZZ_CHECK(end == arguments.size() ||
                   (quoted ? arguments[end] == '"' : arguments[end] == ' ' || arguments[end] == '\t'));
        FUZZ_CHECK(moved.to == std::string(1, found) + moved.from.substr(1));
        FUZZ_CHECK(!there(moved.from) && there(moved.to));
    }
    // Every path that follows changed a letter.
    FUZZ_CHECK(next == result.moved.size());
}

void CheckFolderOf(std::string_view path)
{
    if (path.size() < 3 || path.compare(1, 2, ":\\") != 0) return;
    const std::string folder = FolderOfDrivePath(path);
    FUZZ_CHECK(folder.size() >= 3 && path.substr(0, folder.size()) == folder);
    FUZZ_CHECK(folder.size() == 3 || path[folder.size()] == '\\');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const char configured = static_cast<char>('A' + input.Byte() % 26);
    const char found = static_cast<char>('A' + input.Byte() % 26);
    std::set<std::string> onDisk;
    for (int count = input.Byte() % 4; count > 0; --count) onDisk.emplace(input.Field());
    const std::string arguments(input.Rest());
    CheckArguments(arguments, configured, found, onDisk);
    CheckFolderOf(arguments);
    return 0;
}
