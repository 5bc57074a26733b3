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
