// Makes one desktop shortcut through the product's shortcut writer and prints
// what it answered ("true" or "false").
//   writer_probe [--shell-refusing <member>] [--arguments <text>]
//                [--window-style <number>] [--description <text>]
//                [--hotkey <text>] <link name> <target path> [icon]
// Without an icon the writer chooses one of its own; a value not given is
// left to the writer too.
//
// With --shell-refusing the shell object is one of the probe's own: a type
// library written as the system folder's wshom.ocx (the test moves the
// system's own aside first) declares it, and the probe serves it. It converts nothing,
// refuses the named member (a put or a method), and records every call; the
// record is printed after the answer, one call a line.
#include <windows.h>
#include <oaidl.h>
#include <oleauto.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "base/platform_win.h"
#include "base/process_state.h"
#include "base/program_path.h"
#include "base/system_folder.h"
#include "base/text_convert.h"
#include "desktop_writer.h"
#include "fake_dispatch.h"

namespace {

const GUID kFakeShellLibrary = {0x3d0c8e41, 0x58a2, 0x4b6f, {0x8e, 0x17, 0x2a, 0x95, 0x60, 0xc4, 0x7b, 0x0e}};
const CLSID kFakeShellClass = {0x3d0c8e42, 0x58a2, 0x4b6f, {0x8e, 0x17, 0x2a, 0x95, 0x60, 0xc4, 0x7b, 0x0e}};

// A type library that names the class the writer asks for after our own
// class identifier.
bool WriteFakeShellLibrary(const std::string& path)
{
    ComPtr<ICreateTypeLib2> library;
    if (FAILED(::CreateTypeLib2(SYS_WIN32, TextToWide(path).c_str(), library.Put()))) return false;
    ComPtr<ICreateTypeInfo> shell;
    return SUCCEEDED(library->SetGuid(kFakeShellLibrary)) &&
           SUCCEEDED(library->SetName(const_cast<LPOLESTR>(L"FakeShell"))) &&
           SUCCEEDED(library->CreateTypeInfo(const_cast<LPOLESTR>(L"WshShell"), TKIND_COCLASS,
                                             shell.Put())) &&
           SUCCEEDED(shell->SetGuid(kFakeShellClass)) &&
           SUCCEEDED(shell->SetTypeFlags(TYPEFLAG_FCANCREATE)) &&
           SUCCEEDED(library->SaveAllChanges());
}

std::vector<FakeMember> ShortcutMembers()
{
    return {{L"TargetPath", DISPATCH_PROPERTYPUT, VT_BSTR, VT_EMPTY},
            {L"WorkingDirectory", DISPATCH_PROPERTYPUT, VT_BSTR, VT_EMPTY},
            {L"IconLocation", DISPATCH_PROPERTYPUT, VT_BSTR, VT_EMPTY},
            {L"WindowStyle", DISPATCH_PROPERTYPUT, VT_I4, VT_EMPTY},
            {L"Description", DISPATCH_PROPERTYPUT, VT_BSTR, VT_EMPTY},
            {L"Arguments", DISPATCH_PROPERTYPUT, VT_BSTR, VT_EMPTY},
            {L"Hotkey", DISPATCH_PROPERTYPUT, VT_BSTR, VT_EMPTY},
            {L"Save", DISPATCH_METHOD, VT_EMPTY, VT_EMPTY}};
}

// Serves the fake shell until the process ends; 0 when it could not.
DWORD ServeFakeShell(const std::wstring& refused, const std::shared_ptr<FakeRecord>& record)
{
    if (!WriteFakeShellLibrary(SystemFolderFile("wshom.ocx"))) return 0;
    return RegisterFakeClass(kFakeShellClass, [refused, record] {
        return new FakeDispatch(
            {{L"CreateShortcut", DISPATCH_METHOD, VT_BSTR, VT_DISPATCH}}, record, L"",
            [refused, record] { return new FakeDispatch(ShortcutMembers(), record, refused); });
    });
}

}  // namespace

int main(int argc, char** argv)
{
    StartPlatform();
    InitTextCodePage();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::shared_ptr<FakeRecord> record;
    std::optional<std::string> arguments, description, hotkey;
    std::optional<int> windowStyle;
    while (args.size() >= 2 && args[0].rfind("--", 0) == 0) {
        const std::string option = args[0], value = args[1];
        args.erase(args.begin(), args.begin() + 2);
        if (option == "--shell-refusing") {
            record = std::make_shared<FakeRecord>();
            if (ServeFakeShell(TextToWide(value), record) == 0) return 3;
        } else if (option == "--arguments") {
            arguments = value;
        } else if (option == "--window-style") {
            windowStyle = std::stoi(value);
        } else if (option == "--description") {
            description = value;
        } else if (option == "--hotkey") {
            hotkey = value;
        } else {
            return 2;
        }
    }
    if (args.size() < 2) return 2;

    const std::optional<std::string> icon =
        args.size() > 2 ? std::optional<std::string>(args[2]) : std::nullopt;
    const bool written =
        WriteShortcut(args[0], args[1], arguments, icon, windowStyle, description, hotkey);
    std::printf("%s\n", written ? "true" : "false");
    if (record) {
        for (const std::string& call : *record) std::printf("%s\n", call.c_str());
    }
    return 0;
}
