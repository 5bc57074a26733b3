#include "base/system_folder.h"

#include <windows.h>

namespace {

// LOAD_LIBRARY_SEARCH_SYSTEM32, spelled out: older SDK headers lack it.
constexpr DWORD kSearchSystemFolder = 0x00000800;

}  // namespace

std::string SystemFolder()
{
    char folder[MAX_PATH + 1] = {};
    const UINT length = ::GetSystemDirectoryA(folder, sizeof folder);
    if (length == 0 || length >= sizeof folder) return {};
    std::string path(folder, length);
    // A system folder in a drive's root would come with its backslash.
    if (path.size() > 3 && path.back() == '\\') path.pop_back();
    return path;
}

std::string SystemFolderFile(const char* fileName)
{
    std::string folder = SystemFolder();
    if (folder.empty()) return {};
    if (folder.back() != '\\') folder += '\\';
    return folder + fileName;
}

void NarrowDllSearch()
{
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    const auto setDefault = kernel == nullptr
                                ? nullptr
                                : reinterpret_cast<SetDefaultDllDirectoriesFn>(
                                      reinterpret_cast<void*>(
                                          ::GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDefault != nullptr && setDefault(kSearchSystemFolder)) return;
    ::SetDllDirectoryW(L"");
}
