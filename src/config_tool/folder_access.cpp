/*
 * Tells whether a new file could be made in a folder. On a read-only volume the answer is no;
 * otherwise AccessCheck tests FILE_ADD_FILE against the folder's security using a copy of the
 * process token. Only a clear refusal gives false; security that cannot be read, or a check that
 * fails, gives true.
 */
#include "config_tool/folder_access.h"

#include <windows.h>

#include <vector>

#include "base/program_path.h"
#include "base/win_handles.h"

namespace {

// If either volume call fails, the folder counts as not read-only.
bool OnReadOnlyVolume(const std::string& folder)
{
    char volume[MAX_PATH + 1] = {};
    if (!::GetVolumePathNameA(folder.c_str(), volume, sizeof volume)) return false;
    DWORD flags = 0;
    if (!::GetVolumeInformationA(volume, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) {
        return false;
    }
    return (flags & FILE_READ_ONLY_VOLUME) != 0;
}

// The folder's owner, group and access list, or nothing when they cannot be
// read.
std::vector<BYTE> SecurityOf(const std::string& folder)
{
    const SECURITY_INFORMATION wanted =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    // A first call with no buffer learns the size. If needed is still 0, the security could not be
    // read.
    DWORD needed = 0;
    ::GetFileSecurityA(folder.c_str(), wanted, nullptr, 0, &needed);
    if (needed == 0) return {};
    std::vector<BYTE> security(needed);
    if (!::GetFileSecurityA(folder.c_str(), wanted, security.data(), needed, &needed)) return {};
    return security;
}

enum class Verdict { Allowed, Refused, Unknown };

// AccessCheck wants an impersonation token: a copy of the process's own.
Verdict MayAddFile(std::vector<BYTE>& security)
{
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &raw)) {
        return Verdict::Unknown;
    }
    const UniqueHandle processToken(raw);
    raw = nullptr;
    if (!::DuplicateToken(processToken.Get(), SecurityImpersonation, &raw)) return Verdict::Unknown;
    const UniqueHandle token(raw);

    // The mapping turns generic rights in the access list into file rights for the check.
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                               FILE_ALL_ACCESS};
    PRIVILEGE_SET privileges = {};
    DWORD privilegesSize = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = FALSE;
    if (!::AccessCheck(security.data(), token.Get(), FILE_ADD_FILE, &mapping, &privileges,
                       &privilegesSize, &granted, &allowed)) {
        return Verdict::Unknown;
    }
    return allowed ? Verdict::Allowed : Verdict::Refused;
}

}  // namespace

bool CanMakeFilesIn(const std::string& folder)
{
    if (OnReadOnlyVolume(folder)) return false;
    std::vector<BYTE> security = SecurityOf(folder);
    return security.empty() || MayAddFile(security) != Verdict::Refused;
}
