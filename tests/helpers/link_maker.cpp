// Makes shortcuts through the shell's own link object, as Explorer or an
// installer would, for the tests to capture.
//   link_maker <list file>
// The list file is UTF-8, one link a line, fields split by tabs:
//   link path, target, arguments, working folder, icon path, icon index
// An empty target makes a link to the Control Panel instead: a shell item
// with no file behind it. A line cannot hold a line break, so ␍ and ␊
// (U+240D, U+240A) stand for CR and LF in a field. Exit code 0 when every
// link was saved.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>
#include <vector>

#include "base/text_convert.h"
#include "base/win_handles.h"

namespace {

std::string ReadAll(const char* path)
{
    UniqueHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    while (file && ::ReadFile(file.Get(), chunk, sizeof chunk, &read, nullptr) && read > 0) {
        bytes.append(chunk, read);
    }
    return bytes;
}

std::vector<std::string> Split(const std::string& s, char separator)
{
    std::vector<std::string> parts(1);
    for (const char c : s) {
        if (c == separator) {
            parts.emplace_back();
        } else if (c != '\r') {
            parts.back() += c;
        }
    }
    return parts;
}

// The field's text, with CR and LF for the pictures that stand for them.
std::wstring FieldText(const std::string& field)
{
    std::wstring text = Utf8ToWide(field);
    for (wchar_t& c : text) {
        if (c == L'\x240D') c = L'\r';
        if (c == L'\x240A') c = L'\n';
    }
    return text;
}

bool MakeLink(const std::vector<std::string>& fields)
{
    ComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  link.PutVoid()))) {
        return false;
    }
    if (fields[1].empty()) {
        PIDLIST_ABSOLUTE item = nullptr;
        if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_CONTROLS, &item))) return false;
        const HRESULT set = link->SetIDList(item);
        ::CoTaskMemFree(item);
        if (FAILED(set)) return false;
    } else if (FAILED(link->SetPath(FieldText(fields[1]).c_str()))) {
        return false;
    }
    link->SetArguments(FieldText(fields[2]).c_str());
    link->SetWorkingDirectory(FieldText(fields[3]).c_str());
    if (!fields[4].empty()) link->SetIconLocation(FieldText(fields[4]).c_str(), std::stoi(fields[5]));
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.PutVoid()))) return false;
    return SUCCEEDED(file->Save(Utf8ToWide(fields[0]).c_str(), TRUE));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return 3;
    ComScope com;
    for (const std::string& line : Split(ReadAll(argv[1]), '\n')) {
        if (line.empty()) continue;
        const std::vector<std::string> fields = Split(line, '\t');
        if (fields.size() != 6 || !MakeLink(fields)) return 1;
    }
    return 0;
}
