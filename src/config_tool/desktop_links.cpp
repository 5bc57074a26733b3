/*
 * Finds the shortcuts on the user's desktop, the all-users desktop, the Start menu's Programs tree
 * and the Startup folder, and reads each .lnk into a DesktopLink through the shell's link object.
 * FolderOf turns a CSIDL into a path ending in a backslash, or into an empty one that the helpers
 * here treat as no folder. FileNamesIn and SubfoldersOf list a folder in code-unit order, and
 * ReadLink loads one file and fills in what its getters give. The link readers each hold a
 * ComScope while links are created; the counting functions create no link objects.
 */
#include "config_tool/desktop_links.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <vector>

#include "base/win_handles.h"
#include "rules/path_compare.h"

namespace {

// The most a link's string fields can hold: a counted string of 16-bit units.
constexpr int kArgumentsUnits = 32768;

// SHGFP_TYPE_CURRENT asks for the folder's present location. On failure, the empty result makes
// FileNamesIn, SameFolder and IsUnder treat the folder as absent.
std::wstring FolderOf(int csidl)
{
    wchar_t buffer[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return {};
    std::wstring folder = buffer;
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

// ExpandEnvironmentStringsW returns the size it needs, counting the final null, or 0 on failure.
// When that is 0 or more than the buffer holds, the text is kept unexpanded.
std::wstring Expanded(const std::wstring& path)
{
    if (path.find(L'%') == std::wstring::npos) return path;
    wchar_t buffer[MAX_PATH * 2] = {};
    const DWORD length = ::ExpandEnvironmentStringsW(path.c_str(), buffer, MAX_PATH * 2);
    if (length == 0 || length > MAX_PATH * 2) return path;
    return buffer;
}

// SLDF_HAS_DARWINID marks a link that names an installer's product instead of a file.
bool IsAdvertised(IShellLinkW* link)
{
    ComPtr<IShellLinkDataList> data;
    if (FAILED(link->QueryInterface(IID_IShellLinkDataList, data.PutVoid()))) return false;
    DWORD flags = 0;
    return SUCCEEDED(data->GetFlags(&flags)) && (flags & SLDF_HAS_DARWINID) != 0;
}

// loaded stays false when the object cannot be made or the file cannot be loaded. A failing getter
// only leaves its own field empty, so a partly readable link still keeps what the other getters
// gave.
void ReadLink(DesktopLink& found)
{
    ComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  link.PutVoid()))) {
        return;
    }
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.PutVoid()))) return;
    if (FAILED(file->Load(found.path.c_str(), STGM_READ))) return;
    found.loaded = true;
    found.advertised = IsAdvertised(link.Get());

    wchar_t buffer[INFOTIPSIZE] = {};
    // Only S_OK fills target. With any other success code there is no file path, and target stays
    // empty, which marks a shell item.
    if (link->GetPath(buffer, MAX_PATH, nullptr, 0) == S_OK) found.target = buffer;
    buffer[0] = L'\0';
    // Arguments may run far past INFOTIPSIZE (config.ini holds up to 10239
    // bytes), and a short buffer would cut them without a word.
    std::vector<wchar_t> arguments(kArgumentsUnits, L'\0');
    if (SUCCEEDED(link->GetArguments(arguments.data(), kArgumentsUnits))) found.arguments = arguments.data();
    buffer[0] = L'\0';
    if (SUCCEEDED(link->GetWorkingDirectory(buffer, MAX_PATH))) found.workingDirectory = buffer;
    buffer[0] = L'\0';
    int index = 0;
    if (SUCCEEDED(link->GetIconLocation(buffer, MAX_PATH, &index))) {
        found.iconPath = Expanded(buffer);
        found.iconIndex = index;
    }
}

// Folders the system reports or the file system lists, so compared as the
// file system compares names; no folder at all is none of them.
bool SameFolder(const std::wstring& a, const std::wstring& b)
{
    return !a.empty() && SameFileSystemPath(a, b);
}

// The names of the files (not folders) in the folder that match the
// pattern, in order.
std::vector<std::wstring> FileNamesIn(const std::wstring& folder, const wchar_t* pattern)
{
    std::vector<std::wstring> names;
    // With an empty folder the pattern would stand alone and search the current folder, so nothing
    // is listed instead.
    if (folder.empty()) return names;
    WIN32_FIND_DATAW data;
    FindHandle search(::FindFirstFileW((folder + pattern).c_str(), &data));
    if (!search.IsValid()) return names;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(data.cFileName);
    } while (::FindNextFileW(search.Get(), &data));
    // Plain wstring order compares code units, so 'B.lnk' comes before 'a.lnk'.
    std::sort(names.begin(), names.end());
    return names;
}

void ReadFolder(const std::wstring& folder, Place place, const std::wstring& folderBelow,
                std::vector<DesktopLink>& links)
{
    for (const std::wstring& name : FileNamesIn(folder, L"*.lnk")) {
        DesktopLink link;
        link.place = place;
        link.folderBelow = folderBelow;
        link.fileName = name;
        link.path = folder + name;
        ReadLink(link);
        links.push_back(std::move(link));
    }
}

// folder must end in a backslash, as the paths from FolderOf and ListProgramsTree do.
std::vector<std::wstring> SubfoldersOf(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    FindHandle search(::FindFirstFileW((folder + L"*").c_str(), &data));
    if (!search.IsValid()) return names;
    do {
        const std::wstring name = data.cFileName;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || name == L"." || name == L"..") {
            continue;
        }
        // A link or junction could lead back up the tree.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) continue;
        names.push_back(name);
    } while (::FindNextFileW(search.Get(), &data));
    std::sort(names.begin(), names.end());
    return names;
}

// A folder of the Start menu: its path, and its path below Programs.
struct MenuFolder {
    std::wstring path;
    std::wstring below;
};

// The Programs folder and the folders below it, parents first, Startup left
// out: its links are a place of their own.
void ListProgramsTree(const std::wstring& folder, const std::wstring& below,
                      const std::wstring& startup, std::vector<MenuFolder>& folders)
{
    // With no Startup folder known, SameFolder is false and nothing is skipped. With one, the
    // whole Startup subtree is left out.
    if (SameFolder(folder, startup)) return;
    folders.push_back({folder, below});
    // The walk is depth first: 'Accessories', then 'Accessories\System Tools', then the next
    // sibling. below is empty only for Programs itself.
    for (const std::wstring& name : SubfoldersOf(folder)) {
        ListProgramsTree(folder + name + L"\\", below.empty() ? name : below + L"\\" + name,
                         startup, folders);
    }
}

std::vector<MenuFolder> ProgramsTree(const std::wstring& startup)
{
    std::vector<MenuFolder> folders;
    const std::wstring programs = FolderOf(PlaceRowOf(Place::StartMenu).csidl);
    if (!programs.empty()) ListProgramsTree(programs, {}, startup, folders);
    return folders;
}

int CountFiles(const std::wstring& folder, const wchar_t* pattern)
{
    return static_cast<int>(FileNamesIn(folder, pattern).size());
}

// The appended backslash keeps C:\Windows from matching C:\WindowsApps\x. Only the first
// folder.size() units of the path are compared.
bool IsUnder(const std::wstring& path, std::wstring folder)
{
    if (folder.empty()) return false;
    if (folder.back() != L'\\') folder += L'\\';
    return path.size() >= folder.size() &&
           SameFileSystemPath(std::wstring_view(path).substr(0, folder.size()), folder);
}

}  // namespace

std::wstring UserDesktopFolder() { return FolderOf(PlaceRowOf(Place::Desktop).csidl); }

std::vector<DesktopLink> ReadDesktopLinks(bool publicToo)
{
    ComScope com;
    std::vector<DesktopLink> links;
    // The user's desktop comes first, so its links precede the all-users ones.
    ReadFolder(UserDesktopFolder(), Place::Desktop, {}, links);
    if (publicToo) ReadFolder(FolderOf(CSIDL_COMMON_DESKTOPDIRECTORY), Place::Desktop, {}, links);
    return links;
}

std::vector<DesktopLink> ReadStartMenuLinks()
{
    ComScope com;
    std::vector<DesktopLink> links;
    const std::wstring startup = FolderOf(PlaceRowOf(Place::Startup).csidl);
    for (const MenuFolder& folder : ProgramsTree(startup)) {
        ReadFolder(folder.path, Place::StartMenu, folder.below, links);
    }
    // Startup is read last, and its links are placed as Startup, not Start menu.
    ReadFolder(startup, Place::Startup, {}, links);
    return links;
}

int CountInternetShortcuts(bool publicToo, bool startMenu)
{
    int count = CountFiles(UserDesktopFolder(), L"*.url");
    if (publicToo) count += CountFiles(FolderOf(CSIDL_COMMON_DESKTOPDIRECTORY), L"*.url");
    if (startMenu) {
        const std::wstring startup = FolderOf(PlaceRowOf(Place::Startup).csidl);
        for (const MenuFolder& folder : ProgramsTree(startup)) count += CountFiles(folder.path, L"*.url");
        count += CountFiles(startup, L"*.url");
    }
    return count;
}

int CountAllUsersDesktopShortcuts()
{
    const std::wstring folder = FolderOf(CSIDL_COMMON_DESKTOPDIRECTORY);
    // A user whose desktop is the all-users one reads it anyway.
    if (SameFolder(folder, UserDesktopFolder())) return 0;
    return CountFiles(folder, L"*.lnk") + CountFiles(folder, L"*.url");
}

bool IsInstalledProgramPath(const std::wstring& path)
{
    wchar_t windows[MAX_PATH] = {};
    const UINT length = ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
    // The call returns the size it needs when the buffer is short, so only 0 < length < MAX_PATH
    // means the folder was read whole.
    if (length > 0 && length < MAX_PATH && IsUnder(path, windows)) return true;
    // A 32-bit program is told the 32-bit Program Files for both folders;
    // the 64-bit one is only in the environment.
    wchar_t programW6432[MAX_PATH] = {};
    const DWORD size = ::GetEnvironmentVariableW(L"ProgramW6432", programW6432, MAX_PATH);
    // An unset or overlong variable gives an empty entry, which IsUnder never matches.
    const std::wstring folders[] = {FolderOf(CSIDL_PROGRAM_FILES), FolderOf(CSIDL_PROGRAM_FILESX86),
                                    size > 0 && size < MAX_PATH ? programW6432 : L""};
    for (const std::wstring& folder : folders) {
        if (IsUnder(path, folder)) return true;
    }
    return false;
}

DesktopLink ReadLinkFile(const std::wstring& path)
{
    ComScope com;
    DesktopLink link;
    link.path = path;
    const std::size_t slash = path.find_last_of(L'\\');
    // With no backslash, the whole path is the file name.
    link.fileName = slash == std::wstring::npos ? path : path.substr(slash + 1);
    ReadLink(link);
    return link;
}
