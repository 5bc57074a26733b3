#include "rules/drive_paths.h"

#include "base/text.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool StartsWithDrive(std::string_view path)
{
    return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

bool SameDriveLetter(char a, char b) { return (a | 0x20) == (b | 0x20); }

// The folder's drive (D:) or share (\\server\share): what a path from the
// root is taken on.
std::string_view RootOf(std::string_view folder)
{
    if (StartsWithDrive(folder)) return folder.substr(0, 2);
    // \\server\share: the share ends at the fourth separator.
    std::size_t separators = 0;
    for (std::size_t i = 0; i < folder.size(); i += text::CharLength(folder, i)) {
        if (IsSeparator(folder[i]) && ++separators == 4) return folder.substr(0, i);
    }
    return folder;
}

// The folder and a relative path joined by one backslash.
std::string Below(std::string_view folder, std::string_view relative)
{
    std::string joined(folder);
    if (!text::EndsWithCharacter(joined, '\\') && !text::EndsWithCharacter(joined, '/')) joined += '\\';
    return joined.append(relative);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where a path may start in 参数: at the start, or after a blank, a quote or
// '=' (none of which is ever the second byte of a two-byte character).
bool OpensArgumentPath(std::string_view arguments, std::size_t pos)
{
    if (pos == 0) return true;
    const char before = arguments[pos - 1];
    return IsBlank(before) || before == '"' || before == '=';
}

// Where the argument path starting at pos ends: the closing quote when it
// follows a quote, else the next blank; the end when there is none.
std::size_t ArgumentPathEnd(std::string_view arguments, std::size_t pos)
{
    const bool quoted = pos > 0 && arguments[pos - 1] == '"';
    std::size_t end = arguments.size();
    for (std::size_t i = pos; i < arguments.size(); i += text::CharLength(arguments, i)) {
        if (quoted ? arguments[i] == '"' : IsBlank(arguments[i])) {
            end = i;
            break;
        }
    }
    return end;
}

}  // namespace

std::string PathOnDrive(std::string_view drive, std::string_view path)
{
    std::string moved(drive);
    if (path.size() > 2) moved += path.substr(2);
    return moved;
}

bool NamesNothingOnDrive(std::string_view candidatePath) { return candidatePath.size() <= 2; }

bool IsDrivePath(std::string_view path)
{
    return path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && path[2] == '\\';
}

std::string IconOnDrive(std::string_view iconPath, char driveLetter)
{
    std::string moved(iconPath);
    if (moved.size() >= 2 && IsAsciiLetter(moved[0]) && moved[1] == ':') moved[0] = driveLetter;
    return moved;
}

std::string PathSeenFrom(std::string_view folder, std::string_view path)
{
    if (folder.empty() || path.empty()) return std::string(path);
    // A bare drive stands for its root, as the folder a program enters.
    const std::string base = folder.size() == 2 && StartsWithDrive(folder) ? std::string(folder) + '\\'
                                                                           : std::string(folder);
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return std::string(path);
    if (IsSeparator(path[0])) return std::string(RootOf(base)).append(path);
    if (!StartsWithDrive(path)) return Below(base, path);
    if (path.size() > 2 && IsSeparator(path[2])) return std::string(path);
    const std::string_view rest = path.substr(2);
    if (StartsWithDrive(base) && SameDriveLetter(base[0], path[0])) {
        return rest.empty() ? base : Below(base, rest);
    }
    return Below(path.substr(0, 2), rest);
}

std::string FolderOfDrivePath(std::string_view path)
{
    // A drive's root (the letter, the colon and the backslash) stays whole.
    constexpr std::size_t kRootLength = 3;
    if (path.size() > kRootLength && text::EndsWithCharacter(path, '\\')) path.remove_suffix(1);
    const std::size_t slash = text::FindLast(path, '\\');
    if (slash == std::string_view::npos) return std::string(path);
    return std::string(path.substr(0, slash < kRootLength ? kRootLength : slash));
}

ArgumentsOnNewDrive ArgumentsOnDrive(std::string_view arguments, char configuredLetter,
                                     char foundLetter, const IsPathThere& exists)
{
    const auto there = [&exists](const std::string& path) {
        return exists(path) || exists(FolderOfDrivePath(path));
    };
    ArgumentsOnNewDrive result;
    const bool sameDrive = SameDriveLetter(configuredLetter, foundLetter);
    for (std::size_t pos = 0; pos < arguments.size();) {
        const std::string_view rest = arguments.substr(pos);
        if (sameDrive || !OpensArgumentPath(arguments, pos) || !IsDrivePath(rest) ||
            !SameDriveLetter(rest[0], configuredLetter)) {
            const std::size_t length = text::CharLength(arguments, pos);
            result.arguments += arguments.substr(pos, length);
            pos += length;
            continue;
        }
        const std::size_t end = ArgumentPathEnd(arguments, pos);
        const std::string path(arguments.substr(pos, end - pos));
        const std::string moved = IconOnDrive(path, foundLetter);
        if (!there(path) && there(moved)) {
            result.arguments += moved;
            result.moved.push_back({path, moved});
        } else {
            result.arguments += path;
        }
        pos = end;
    }
    return result;
}
