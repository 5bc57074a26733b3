// Holds a file as another program might, until told to stop.
//   file_holder <file> <ready file> <stop file> [timeout ms] [how]
// how:
//   (none)        open with no sharing at all
//   lock-all      open shared for reading and writing, every byte locked
//   write-shared  open for writing, shared for writing only (not reading)
//   when-made     waits (busily) for the file to be made by someone else,
//                 then holds it shared for reading and writing but not
//                 deleting: it cannot be deleted or moved while held. The
//                 ready file says "waiting" while it waits. The file's name
//                 may hold wildcards: the first file that matches is held.
// Writes the ready file once the file is held, then waits for the stop file
// to appear. Exit code 0 when stopped, 1 when the file could not be held,
// 2 when no stop came in time.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "base/win_handles.h"
#include "helper_files.h"

namespace {

struct Held {
    UniqueHandle file;
    OVERLAPPED whole = {};
    bool locked = false;

    ~Held()
    {
        if (locked) ::UnlockFileEx(file.Get(), 0, MAXDWORD, MAXDWORD, &whole);
    }
};

// The path of the first file that the pattern matches, or empty.
std::string FirstMatch(const std::string& pattern)
{
    WIN32_FIND_DATAA found;
    FindHandle search(::FindFirstFileA(pattern.c_str(), &found));
    if (!search) return {};
    const std::size_t slash = pattern.find_last_of('\\');
    const std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    return folder + found.cFileName;
}

// Opens the file once another program has made it; false when that does
// not happen within the timeout.
bool HoldOnceMade(const char* path, const char* readyFile, DWORD timeout, Held& held)
{
    if (!WriteTextFile(readyFile, "waiting\r\n", FileMode::Replace)) return false;
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start <= timeout) {
        const std::string made = FirstMatch(path);
        if (made.empty()) continue;
        held.file.Reset(::CreateFileA(made.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (held.file) return true;
    }
    return false;
}

bool Hold(const char* path, const std::string& how, const char* readyFile, DWORD timeout,
          Held& held)
{
    if (how == "when-made") return HoldOnceMade(path, readyFile, timeout, held);
    DWORD access = GENERIC_READ | GENERIC_WRITE;
    DWORD share = 0;
    if (how == "lock-all") share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (how == "write-shared") access = GENERIC_WRITE, share = FILE_SHARE_WRITE;
    held.file.Reset(
        ::CreateFileA(path, access, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!held.file) return false;
    if (how == "lock-all") {
        held.locked = ::LockFileEx(held.file.Get(),
                                   LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                                   MAXDWORD, MAXDWORD, &held.whole) != 0;
        return held.locked;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) return 3;
    const DWORD timeout = argc > 4 ? static_cast<DWORD>(std::atoi(argv[4])) : 60000;
    const std::string how = argc > 5 ? argv[5] : "";
    Held held;
    if (!Hold(argv[1], how, argv[2], timeout, held)) return 1;
    if (!WriteTextFile(argv[2], "held\r\n", FileMode::Replace)) return 1;

    const DWORD start = ::GetTickCount();
    while (::GetFileAttributesA(argv[3]) == INVALID_FILE_ATTRIBUTES) {
        if (::GetTickCount() - start > timeout) return 2;
        ::Sleep(20);
    }
    return 0;
}
