#include "config_tool/desktop_links.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>

#include "base/win_handles.h"

namespace {

std::wstring FolderOf(int csidl)
{
    wchar_t buffer[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return {};
    std::wstring folder = buffer;
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

std::wstring Expanded(const std::wstring& path)
{
    if (path.find(L'%') == std::wstring::npos) return path;
    wchar_t buffer[MAX_PATH * 2] = {};
    const DWORD length = ::ExpandEnvironmentStringsW(path.c_str(), buffer, MAX_PATH * 2);
    if (length == 0 || length > MAX_PATH * 2) return path;
    return buffer;
}

bool IsAdvertised(IShellLinkW* link)
{
    ComPtr<IShellLinkDataList> data;
    if (FAILED(link->QueryInterface(IID_IShellLinkDataList, data.PutVoid()))) return false;
    DWORD flags = 0;
    return SUCCEEDED(data->GetFlags(&flags)) && (flags & SLDF_HAS_DARWINID) != 0;
}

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
    if (link->GetPath(buffer, MAX_PATH, nullptr, 0) == S_OK) found.target = buffer;
    buffer[0] = L'\0';
    if (SUCCEEDED(link->GetArguments(buffer, INFOTIPSIZE))) found.arguments = buffer;
    buffer[0] = L'\0';
    if (SUCCEEDED(link->GetWorkingDirectory(buffer, MAX_PATH))) found.workingDirectory = buffer;
    buffer[0] = L'\0';
    int index = 0;
    if (SUCCEEDED(link->GetIconLocation(buffer, MAX_PATH, &index))) {
        found.iconPath = Expanded(buffer);
        found.iconIndex = index;
    }
}

void ReadFolder(const std::wstring& folder, std::vector<DesktopLink>& links)
{
    if (folder.empty()) return;
    std::vector<DesktopLink> found;
    WIN32_FIND_DATAW data;
    FindHandle search(::FindFirstFileW((folder + L"*.lnk").c_str(), &data));
    if (!search.IsValid()) return;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        DesktopLink link;
        link.fileName = data.cFileName;
        link.path = folder + data.cFileName;
        found.push_back(std::move(link));
    } while (::FindNextFileW(search.Get(), &data));
    std::sort(found.begin(), found.end(),
              [](const DesktopLink& a, const DesktopLink& b) { return a.fileName < b.fileName; });
    for (DesktopLink& link : found) {
        ReadLink(link);
        links.push_back(std::move(link));
    }
}

}  // namespace

std::wstring UserDesktopFolder() { return FolderOf(CSIDL_DESKTOPDIRECTORY); }

std::vector<DesktopLink> ReadDesktopLinks(bool publicToo)
{
    ComScope com;
    std::vector<DesktopLink> links;
    ReadFolder(UserDesktopFolder(), links);
    if (publicToo) ReadFolder(FolderOf(CSIDL_COMMON_DESKTOPDIRECTORY), links);
    return links;
}
