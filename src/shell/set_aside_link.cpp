#include "shell/set_aside_link.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "base/text.h"
#include "base/win_handles.h"

namespace {

// A run replaces a link at most a few times; more names taken than this
// means something else is filling the folder.
constexpr unsigned kAsideAttempts = 100;
// The names a run tries first are its own: attempt numbers made from its
// process id, pid * 36 + k, so that another run at the same time never even
// looks at them (a look at a name may hold it open for a moment, and a
// delete or a move then fails). A link name too short for them falls back to
// the small numbers every run shares.
constexpr unsigned kOwnAttempts = 36;

// Set-aside links that could not be dealt with at once, for one more try at
// the end of the run: one whose replacement was saved is deleted; one that
// could not be put back returns to its name if that is still free.
struct Leftover {
    std::string asidePath;
    std::string linkPath;   // empty: the replacement was saved
};
std::vector<Leftover> g_leftovers;

// A whole link file begins with its 76-byte header: the header's size, then
// the shell link class. What a save that failed part-way leaves is not one.
bool IsWholeLink(const std::string& path) noexcept
{
    static const unsigned char kHeaderStart[20] = {0x4C, 0, 0, 0, 0x01, 0x14, 0x02, 0, 0, 0,
                                                   0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) return false;
    unsigned char header[0x4C] = {};
    DWORD read = 0;
    return ::ReadFile(file.Get(), header, sizeof header, &read, nullptr) && read == sizeof header &&
           std::memcmp(header, kHeaderStart, sizeof kHeaderStart) == 0;
}

// "~" and the attempt in base 36, with lower-case letters.
std::string AsideSuffix(unsigned attempt)
{
    std::string digits;
    do {
        digits += "0123456789abcdefghijklmnopqrstuvwxyz"[attempt % 36];
        attempt /= 36;
    } while (attempt != 0);
    digits += '~';
    return {digits.rbegin(), digits.rend()};
}

// Where the file name starts: after the last separator that is a character
// of its own.
std::size_t FileNameStart(const std::string& path)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); i += text::CharLength(path, i)) {
        if (path[i] == '\\' || path[i] == '/') start = i + 1;
    }
    return start;
}

}  // namespace

OldLink InspectOldLink(const std::string& linkPath)
{
    const DWORD attributes = ::GetFileAttributesA(linkPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Only a name that is not there is free. One that cannot even be
        // looked at (too long for these calls, say) may hide an old link,
        // read-only or not, that a save would overwrite unseen.
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return OldLink::None;
        return OldLink::Unknown;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return OldLink::Folder;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return OldLink::ReadOnly;
    return OldLink::Movable;
}

std::string AsidePathFor(const std::string& linkPath, unsigned attempt)
{
    const std::string suffix = AsideSuffix(attempt);
    const std::size_t nameStart = FileNameStart(linkPath);
    if (linkPath.size() - nameStart < suffix.size()) return {};
    // The start of the name, cut between characters.
    const std::size_t room = linkPath.size() - suffix.size();
    std::size_t end = nameStart;
    while (end < room && end + text::CharLength(linkPath, end) <= room) {
        end += text::CharLength(linkPath, end);
    }
    return linkPath.substr(0, end) + suffix;
}

SetAsideLink::SetAsideLink(const std::string& linkPath) : linkPath_(linkPath)
{
    const OldLink old = InspectOldLink(linkPath);
    if (old == OldLink::Movable) {
        ready_ = MoveAside();
    } else {
        ready_ = old == OldLink::None;
    }
}

SetAsideLink::~SetAsideLink()
{
    if (asidePath_.empty()) return;
    // Another run may be writing a link of the same name just now; then the
    // old one waits for the end of the run.
    Leftover waiting{asidePath_, linkPath_};
    if (!PutBack()) g_leftovers.push_back(std::move(waiting));
}

// Takes the first set-aside name that is free. The move never replaces
// anything: a file of that name may be the user's own, or another run's
// set-aside link.
bool SetAsideLink::MoveAside()
{
    const unsigned own = OwnAsideAttempt(0);
    for (unsigned attempt = own; attempt < own + kOwnAttempts; ++attempt) {
        const MoveResult moved = MoveAsideAs(AsidePathFor(linkPath_, attempt));
        if (moved == MoveResult::Moved) return true;
        if (moved != MoveResult::NameTaken) break;
    }
    for (unsigned attempt = 0; attempt < kAsideAttempts; ++attempt) {
        const MoveResult moved = MoveAsideAs(AsidePathFor(linkPath_, attempt));
        if (moved != MoveResult::NameTaken) return moved == MoveResult::Moved;
    }
    return false;
}

SetAsideLink::MoveResult SetAsideLink::MoveAsideAs(std::string aside)
{
    if (aside.empty()) return MoveResult::NoRoom;
    if (::MoveFileExA(linkPath_.c_str(), aside.c_str(), 0)) {
        asidePath_ = std::move(aside);
        return MoveResult::Moved;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return MoveResult::NameTaken;
    return MoveResult::Failed;
}

unsigned OwnAsideAttempt(unsigned k)
{
    return static_cast<unsigned>(::GetCurrentProcessId()) * kOwnAttempts + k;
}

// Back under its own name. A whole link that another run saved there
// meanwhile is newer than the old one and stays; only what a failed save may
// have left there, no whole link, is replaced.
bool SetAsideLink::PutBack() noexcept
{
    if (asidePath_.empty()) return true;
    bool back = ::MoveFileExA(asidePath_.c_str(), linkPath_.c_str(), 0) != 0;
    if (!back && !IsWholeLink(linkPath_)) {
        back = ::MoveFileExA(asidePath_.c_str(), linkPath_.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    }
    if (back) asidePath_.clear();
    return back;
}

void SetAsideLink::Discard()
{
    if (asidePath_.empty()) return;
    // No longer ours to put back: the new link is saved. A fault from here
    // on deletes the old one instead, so that none is left beside the new.
    replaced_ = true;
    if (::DeleteFileA(asidePath_.c_str())) {
        asidePath_.clear();
        return;
    }
    // Remembered before it is forgotten here: should remembering run out of
    // memory, the fault still deletes it.
    g_leftovers.push_back({asidePath_, {}});
    asidePath_.clear();
}

void SetAsideLink::UndoOnFault() noexcept
{
    if (!replaced_) {
        // No end of the run comes to settle it: where another run's newer
        // link stands, the old one goes now.
        if (!PutBack() && IsWholeLink(linkPath_)) ::DeleteFileA(asidePath_.c_str());
        asidePath_.clear();
        return;
    }
    if (!asidePath_.empty()) ::DeleteFileA(asidePath_.c_str());
    asidePath_.clear();
}

void DeleteLeftoverOldLinks()
{
    for (const Leftover& leftover : g_leftovers) {
        // A link that now stands at the name (another run's) is newer than
        // the old one, which then goes.
        if (!leftover.linkPath.empty() &&
            ::MoveFileExA(leftover.asidePath.c_str(), leftover.linkPath.c_str(), 0)) {
            continue;
        }
        ::DeleteFileA(leftover.asidePath.c_str());
    }
    g_leftovers.clear();
}
