#include "folder_codes.h"

#include <windows.h>
#include <shlobj.h>

#include "base/process_state.h"
#include "base/text_convert.h"

namespace {

constexpr int kTempFolderCode = 11;
constexpr int kMaxPathUnits = 260;

int CsidlForTypeCode(int typeCode)
{
    switch (typeCode) {
    case 1: return CSIDL_PERSONAL;
    case 2: return CSIDL_FAVORITES;
    case 4: return CSIDL_FONTS;
    case 5: return CSIDL_STARTMENU;
    case 6: return CSIDL_PROGRAMS;
    case 7: return CSIDL_STARTUP;
    case 8: return CSIDL_APPDATA;
    case 9: return CSIDL_WINDOWS;
    case 10: return CSIDL_SYSTEM;
    case 12: return CSIDL_INTERNET_CACHE;
    case 13: return CSIDL_COMMON_APPDATA;
    default: return CSIDL_DESKTOPDIRECTORY;
    }
}

// The units and one zero unit, as bytes.
ByteBuffer WidePathBytes(const wchar_t* units, std::size_t count)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(units);
    ByteBuffer path(bytes, bytes + count * sizeof(wchar_t));
    path.insert(path.end(), sizeof(wchar_t), 0);
    return path;
}

ByteBuffer TempFolder()
{
    wchar_t buffer[kMaxPathUnits + 2] = {};
    DWORD n = ::GetTempPathW(kMaxPathUnits, buffer);
    if (n == 0) return {};
    if (n < kMaxPathUnits) return WidePathBytes(buffer, n);
    // Too long for the buffer: the answer is the size needed, terminator
    // included. Ask again with that much room.
    std::wstring longer(n, L'\0');
    DWORD written = ::GetTempPathW(n, longer.data());
    if (written == 0 || written >= n) return {};
    return WidePathBytes(longer.data(), written);
}

}  // namespace

ByteBuffer SpecialFolderByCode(int typeCode)
{
    if (typeCode == kTempFolderCode) return TempFolder();
    return GetSpecialFolder(CsidlForTypeCode(typeCode));
}

std::string FolderTextByCode(int typeCode)
{
    return WideBytesToText(SpecialFolderByCode(typeCode), static_cast<UINT>(TextCodePage));
}
