#include "seam.h"

#include <windows.h>
#include <oaidl.h>
#include <ole2.h>
#include <oleauto.h>

#include <cstdlib>
#include <cstring>

#include "base/fault.h"

namespace {

enum class Mode { Off, Count, Fail, Fault };

Mode g_mode = Mode::Off;
unsigned long g_target = 0;     // the call to fail or fault at, from 1
unsigned long g_calls = 0;      // failable calls made so far
bool g_injected = false;
bool g_inSeam = false;          // the seam's own calls are not the product's
bool g_finished = false;
char g_recordPath[MAX_PATH] = {};
char g_refused[64] = {};        // "Invoke <member>" the refusing object refuses
wchar_t g_refusingLink[64] = {};  // the end of the link path it is made for
IDispatch* g_refusing = nullptr;  // the object, once made (compared, never called)

// The record is kept in memory until the end: a run that has run out of
// memory, or faults, must still leave it, so nothing here allocates.
char g_record[1 << 20];
std::size_t g_recordSize = 0;

void Append(const char* text, std::size_t length)
{
    if (length > sizeof g_record - g_recordSize) length = sizeof g_record - g_recordSize;
    std::memcpy(g_record + g_recordSize, text, length);
    g_recordSize += length;
}

void Append(const char* text) { Append(text, std::strlen(text)); }

void AppendNumber(unsigned long number)
{
    char digits[16];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (n > 0) Append(&digits[--n], 1);
}

void AppendHex(const char* text)
{
    static const char kDigits[] = "0123456789abcdef";
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        const char pair[2] = {kDigits[byte >> 4], kDigits[byte & 15]};
        Append(pair, 2);
    }
}

// Counts one failable call; true when the caller must fail it. In the fault
// pass the fault is raised here, in place of the call, and never returns.
bool Injected(const char* name)
{
    if (g_mode == Mode::Off || g_inSeam) return false;
    ++g_calls;
    Append("call ");
    AppendNumber(g_calls);
    Append(" ");
    Append(name);
    Append("\n");
    if (g_injected || g_calls != g_target || g_mode == Mode::Count) return false;
    g_injected = true;
    Append("injected ");
    AppendNumber(g_calls);
    Append("\n");
    if (g_mode == Mode::Fault) RaisePlatformFault("sweep: a fault in place of a call");
    return true;
}

// --- the patched imports ------------------------------------------------------

#define REAL(name) decltype(&::name) real_##name = nullptr

REAL(CreateFileA);
REAL(CreateFileW);
REAL(WriteFile);
REAL(ReadFile);
REAL(CloseHandle);
REAL(FlushFileBuffers);
REAL(GetFileAttributesA);
REAL(GetFileAttributesExA);
REAL(GetFileSizeEx);
REAL(MoveFileExA);
REAL(DeleteFileA);
REAL(DeleteFileW);
REAL(LockFileEx);
REAL(UnlockFileEx);
REAL(CreateDirectoryA);
REAL(GetPrivateProfileSectionNamesA);
REAL(GetPrivateProfileStringA);
REAL(GetTempPathW);
REAL(CreateProcessA);
REAL(LoadLibraryA);
REAL(ExitProcess);
REAL(CoInitialize);
REAL(OleInitialize);
REAL(CLSIDFromProgID);
REAL(CLSIDFromString);
REAL(CoCreateInstance);
REAL(OleRun);
REAL(LoadTypeLibEx);
REAL(SysAllocStringLen);
REAL(VariantChangeType);
REAL(VariantCopy);
REAL(RegisterClassA);
REAL(CreateWindowExA);
REAL(MessageBoxA);
void*(__cdecl* real_malloc)(std::size_t) = nullptr;

// Each fails the way the system reports that failure; out values are left
// as the system leaves them (mostly untouched), so the product may not rely
// on them.
template <typename T>
T FailWith(DWORD error, T result)
{
    ::SetLastError(error);
    return result;
}

HANDLE WINAPI Hook_CreateFileA(LPCSTR a, DWORD b, DWORD c, LPSECURITY_ATTRIBUTES d, DWORD e,
                               DWORD f, HANDLE g)
{
    if (Injected("CreateFileA")) return FailWith(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
    return real_CreateFileA(a, b, c, d, e, f, g);
}

HANDLE WINAPI Hook_CreateFileW(LPCWSTR a, DWORD b, DWORD c, LPSECURITY_ATTRIBUTES d, DWORD e,
                               DWORD f, HANDLE g)
{
    if (Injected("CreateFileW")) return FailWith(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
    return real_CreateFileW(a, b, c, d, e, f, g);
}

BOOL WINAPI Hook_WriteFile(HANDLE a, LPCVOID b, DWORD c, LPDWORD written, LPOVERLAPPED e)
{
    if (Injected("WriteFile")) {
        if (written != nullptr) *written = 0;
        return FailWith(ERROR_DISK_FULL, FALSE);
    }
    return real_WriteFile(a, b, c, written, e);
}

BOOL WINAPI Hook_ReadFile(HANDLE a, LPVOID b, DWORD c, LPDWORD read, LPOVERLAPPED e)
{
    if (Injected("ReadFile")) {
        if (read != nullptr) *read = 0;
        return FailWith(ERROR_READ_FAULT, FALSE);
    }
    return real_ReadFile(a, b, c, read, e);
}

// A close that reports failure has still closed the handle.
BOOL WINAPI Hook_CloseHandle(HANDLE a)
{
    const bool fails = Injected("CloseHandle");
    const BOOL closed = real_CloseHandle(a);
    return fails ? FailWith(ERROR_DISK_FULL, FALSE) : closed;
}

BOOL WINAPI Hook_FlushFileBuffers(HANDLE a)
{
    if (Injected("FlushFileBuffers")) return FailWith(ERROR_DISK_FULL, FALSE);
    return real_FlushFileBuffers(a);
}

DWORD WINAPI Hook_GetFileAttributesA(LPCSTR a)
{
    if (Injected("GetFileAttributesA")) return FailWith(ERROR_ACCESS_DENIED, INVALID_FILE_ATTRIBUTES);
    return real_GetFileAttributesA(a);
}

BOOL WINAPI Hook_GetFileAttributesExA(LPCSTR a, GET_FILEEX_INFO_LEVELS b, LPVOID c)
{
    if (Injected("GetFileAttributesExA")) return FailWith(ERROR_ACCESS_DENIED, FALSE);
    return real_GetFileAttributesExA(a, b, c);
}

BOOL WINAPI Hook_GetFileSizeEx(HANDLE a, PLARGE_INTEGER b)
{
    if (Injected("GetFileSizeEx")) return FailWith(ERROR_ACCESS_DENIED, FALSE);
    return real_GetFileSizeEx(a, b);
}

BOOL WINAPI Hook_MoveFileExA(LPCSTR a, LPCSTR b, DWORD c)
{
    if (Injected("MoveFileExA")) return FailWith(ERROR_SHARING_VIOLATION, FALSE);
    return real_MoveFileExA(a, b, c);
}

BOOL WINAPI Hook_DeleteFileA(LPCSTR a)
{
    if (Injected("DeleteFileA")) return FailWith(ERROR_SHARING_VIOLATION, FALSE);
    return real_DeleteFileA(a);
}

BOOL WINAPI Hook_DeleteFileW(LPCWSTR a)
{
    if (Injected("DeleteFileW")) return FailWith(ERROR_SHARING_VIOLATION, FALSE);
    return real_DeleteFileW(a);
}

BOOL WINAPI Hook_LockFileEx(HANDLE a, DWORD b, DWORD c, DWORD d, DWORD e, LPOVERLAPPED f)
{
    if (Injected("LockFileEx")) return FailWith(ERROR_LOCK_VIOLATION, FALSE);
    return real_LockFileEx(a, b, c, d, e, f);
}

BOOL WINAPI Hook_UnlockFileEx(HANDLE a, DWORD b, DWORD c, DWORD d, LPOVERLAPPED e)
{
    if (Injected("UnlockFileEx")) return FailWith(ERROR_NOT_LOCKED, FALSE);
    return real_UnlockFileEx(a, b, c, d, e);
}

BOOL WINAPI Hook_CreateDirectoryA(LPCSTR a, LPSECURITY_ATTRIBUTES b)
{
    if (Injected("CreateDirectoryA")) return FailWith(ERROR_ACCESS_DENIED, FALSE);
    return real_CreateDirectoryA(a, b);
}

DWORD WINAPI Hook_GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR file)
{
    if (Injected("GetPrivateProfileSectionNamesA")) {
        if (buffer != nullptr && size >= 2) buffer[0] = buffer[1] = '\0';
        return FailWith(ERROR_NOT_ENOUGH_MEMORY, DWORD{0});
    }
    return real_GetPrivateProfileSectionNamesA(buffer, size, file);
}

DWORD WINAPI Hook_GetPrivateProfileStringA(LPCSTR a, LPCSTR b, LPCSTR c, LPSTR buffer, DWORD size,
                                           LPCSTR f)
{
    if (Injected("GetPrivateProfileStringA")) {
        if (buffer != nullptr && size >= 1) buffer[0] = '\0';
        return FailWith(ERROR_NOT_ENOUGH_MEMORY, DWORD{0});
    }
    return real_GetPrivateProfileStringA(a, b, c, buffer, size, f);
}

DWORD WINAPI Hook_GetTempPathW(DWORD a, LPWSTR b)
{
    if (Injected("GetTempPathW")) return FailWith(ERROR_ENVVAR_NOT_FOUND, DWORD{0});
    return real_GetTempPathW(a, b);
}

BOOL WINAPI Hook_CreateProcessA(LPCSTR a, LPSTR b, LPSECURITY_ATTRIBUTES c,
                                LPSECURITY_ATTRIBUTES d, BOOL e, DWORD f, LPVOID g, LPCSTR h,
                                LPSTARTUPINFOA i, LPPROCESS_INFORMATION j)
{
    if (Injected("CreateProcessA")) return FailWith(ERROR_FILE_NOT_FOUND, FALSE);
    return real_CreateProcessA(a, b, c, d, e, f, g, h, i, j);
}

HMODULE WINAPI Hook_LoadLibraryA(LPCSTR a)
{
    if (Injected("LoadLibraryA")) return FailWith(ERROR_MOD_NOT_FOUND, HMODULE{nullptr});
    return real_LoadLibraryA(a);
}

HRESULT WINAPI Hook_CoInitialize(LPVOID a)
{
    if (Injected("CoInitialize")) return E_OUTOFMEMORY;
    return real_CoInitialize(a);
}

HRESULT WINAPI Hook_OleInitialize(LPVOID a)
{
    if (Injected("OleInitialize")) return E_OUTOFMEMORY;
    return real_OleInitialize(a);
}

HRESULT WINAPI Hook_CLSIDFromProgID(LPCOLESTR a, LPCLSID b)
{
    if (Injected("CLSIDFromProgID")) return CO_E_CLASSSTRING;
    return real_CLSIDFromProgID(a, b);
}

HRESULT WINAPI Hook_CLSIDFromString(LPCOLESTR a, LPCLSID b)
{
    if (Injected("CLSIDFromString")) return CO_E_CLASSSTRING;
    return real_CLSIDFromString(a, b);
}

HRESULT WINAPI Hook_CoCreateInstance(REFCLSID a, LPUNKNOWN b, DWORD c, REFIID d, LPVOID* out)
{
    if (Injected("CoCreateInstance")) {
        if (out != nullptr) *out = nullptr;
        return E_OUTOFMEMORY;
    }
    return real_CoCreateInstance(a, b, c, d, out);
}

void PatchInvoke(IUnknown* object);

HRESULT WINAPI Hook_OleRun(LPUNKNOWN object)
{
    // Whatever the product makes runs through here: from now on its calls
    // are counted too.
    PatchInvoke(object);
    if (Injected("OleRun")) return E_FAIL;
    return real_OleRun(object);
}

HRESULT WINAPI Hook_LoadTypeLibEx(LPCOLESTR a, REGKIND b, ITypeLib** out)
{
    if (Injected("LoadTypeLibEx")) {
        if (out != nullptr) *out = nullptr;
        return TYPE_E_CANTLOADLIBRARY;
    }
    return real_LoadTypeLibEx(a, b, out);
}

BSTR WINAPI Hook_SysAllocStringLen(const OLECHAR* a, UINT b)
{
    if (Injected("SysAllocStringLen")) return nullptr;
    return real_SysAllocStringLen(a, b);
}

HRESULT WINAPI Hook_VariantChangeType(VARIANTARG* a, VARIANTARG* b, USHORT c, VARTYPE d)
{
    if (Injected("VariantChangeType")) return DISP_E_TYPEMISMATCH;
    return real_VariantChangeType(a, b, c, d);
}

HRESULT WINAPI Hook_VariantCopy(VARIANTARG* a, VARIANTARG* b)
{
    if (Injected("VariantCopy")) return E_OUTOFMEMORY;
    return real_VariantCopy(a, b);
}

ATOM WINAPI Hook_RegisterClassA(const WNDCLASSA* a)
{
    if (Injected("RegisterClassA")) return FailWith(ERROR_NOT_ENOUGH_MEMORY, ATOM{0});
    return real_RegisterClassA(a);
}

HWND WINAPI Hook_CreateWindowExA(DWORD a, LPCSTR b, LPCSTR c, DWORD d, int e, int f, int g, int h,
                                 HWND i, HMENU j, HINSTANCE k, LPVOID l)
{
    if (Injected("CreateWindowExA")) return FailWith(ERROR_NOT_ENOUGH_MEMORY, HWND{nullptr});
    return real_CreateWindowExA(a, b, c, d, e, f, g, h, i, j, k, l);
}

void* __cdecl Hook_malloc(std::size_t size)
{
    if (Injected("malloc")) return nullptr;
    return real_malloc(size);
}

// A box is noted and answered at once: a run never waits for a click.
int WINAPI Hook_MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT)
{
    Append("box ");
    AppendHex(caption);
    Append(" ");
    AppendHex(text);
    Append("\n");
    return IDOK;
}

void WINAPI Hook_ExitProcess(UINT code)
{
    FinishSweepRecord(static_cast<int>(code));
    real_ExitProcess(code);
}

// --- calls into automation objects -----------------------------------------

using InvokeFunction = HRESULT(STDMETHODCALLTYPE*)(IDispatch*, DISPID, REFIID, LCID, WORD,
                                                   DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*);
constexpr int kInvokeSlot = 6;   // after IUnknown's three, GetTypeInfoCount, GetTypeInfo, GetIDsOfNames

struct PatchedTable {
    void** table = nullptr;
    InvokeFunction real = nullptr;
};
PatchedTable g_tables[16];

InvokeFunction RealInvokeOf(IDispatch* self)
{
    void** table = *reinterpret_cast<void***>(self);
    for (const PatchedTable& patched : g_tables) {
        if (patched.table == table) return patched.real;
    }
    return nullptr;
}

// "Invoke put TargetPath", "Invoke Save": the member as its type information names it.
void NameMember(IDispatch* self, DISPID id, WORD kind, char* out, std::size_t size)
{
    const char* prefix = (kind & DISPATCH_PROPERTYPUT) != 0 ? "Invoke put " : "Invoke ";
    std::size_t used = std::strlen(prefix);
    std::memcpy(out, prefix, used);
    out[used] = '\0';
    ITypeInfo* info = nullptr;
    if (FAILED(self->GetTypeInfo(0, 0, &info)) || info == nullptr) return;
    BSTR name = nullptr;
    if (SUCCEEDED(info->GetDocumentation(id, &name, nullptr, nullptr, nullptr)) && name != nullptr) {
        for (const OLECHAR* p = name; *p != 0 && used + 1 < size; ++p) {
            out[used++] = *p < 0x80 ? static_cast<char>(*p) : '?';
        }
        out[used] = '\0';
        ::SysFreeString(name);
    }
    info->Release();
}

// True for the call that makes the shortcut object of the refusing link.
bool MakesRefusingObject(const char* name, const DISPPARAMS* params)
{
    if (g_refusingLink[0] == 0 || std::strcmp(name, "Invoke CreateShortcut") != 0) return false;
    if (params == nullptr || params->cArgs != 1 || params->rgvarg[0].vt != VT_BSTR) return false;
    const BSTR path = params->rgvarg[0].bstrVal;
    const std::size_t length = path != nullptr ? ::SysStringLen(path) : 0;
    const std::size_t end = std::wcslen(g_refusingLink);
    return length >= end && std::wcscmp(path + length - end, g_refusingLink) == 0;
}

HRESULT STDMETHODCALLTYPE Hook_Invoke(IDispatch* self, DISPID id, REFIID iid, LCID locale,
                                      WORD kind, DISPPARAMS* params, VARIANT* result,
                                      EXCEPINFO* exception, UINT* argError)
{
    char name[96];
    g_inSeam = true;
    NameMember(self, id, kind, name, sizeof name);
    g_inSeam = false;
    if (Injected(name)) return DISP_E_EXCEPTION;
    if (self == g_refusing && std::strcmp(name, g_refused) == 0) return DISP_E_EXCEPTION;
    const HRESULT hr =
        RealInvokeOf(self)(self, id, iid, locale, kind, params, result, exception, argError);
    if (SUCCEEDED(hr) && MakesRefusingObject(name, params) && result != nullptr &&
        result->vt == VT_DISPATCH) {
        g_refusing = result->pdispVal;
    }
    // An object handed back (the shortcut the shell object makes) is counted too.
    if (SUCCEEDED(hr) && result != nullptr &&
        (result->vt == VT_DISPATCH || result->vt == VT_UNKNOWN) && result->punkVal != nullptr) {
        PatchInvoke(result->punkVal);
    }
    return hr;
}

void PatchInvoke(IUnknown* object)
{
    if (object == nullptr) return;
    IDispatch* dispatch = nullptr;
    g_inSeam = true;
    const bool isDispatch =
        SUCCEEDED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) &&
        dispatch != nullptr;
    g_inSeam = false;
    if (!isDispatch) return;
    void** table = *reinterpret_cast<void***>(dispatch);
    if (RealInvokeOf(dispatch) == nullptr) {
        for (PatchedTable& patched : g_tables) {
            if (patched.table != nullptr) continue;
            DWORD old = 0;
            if (::VirtualProtect(&table[kInvokeSlot], sizeof(void*), PAGE_READWRITE, &old)) {
                patched.table = table;
                patched.real = reinterpret_cast<InvokeFunction>(table[kInvokeSlot]);
                table[kInvokeSlot] = reinterpret_cast<void*>(&Hook_Invoke);
                ::VirtualProtect(&table[kInvokeSlot], sizeof(void*), old, &old);
            }
            break;
        }
    }
    g_inSeam = true;
    dispatch->Release();
    g_inSeam = false;
}

// --- the import table ----------------------------------------------------------

struct Import {
    const char* library;
    const char* name;
    void* hook;
    void** real;
};

#define IMPORT(library, name) {library, #name, reinterpret_cast<void*>(&Hook_##name), \
                               reinterpret_cast<void**>(&real_##name)}

const Import kImports[] = {
    IMPORT("kernel32.dll", CreateFileA),
    IMPORT("kernel32.dll", CreateFileW),
    IMPORT("kernel32.dll", WriteFile),
    IMPORT("kernel32.dll", ReadFile),
    IMPORT("kernel32.dll", CloseHandle),
    IMPORT("kernel32.dll", FlushFileBuffers),
    IMPORT("kernel32.dll", GetFileAttributesA),
    IMPORT("kernel32.dll", GetFileAttributesExA),
    IMPORT("kernel32.dll", GetFileSizeEx),
    IMPORT("kernel32.dll", MoveFileExA),
    IMPORT("kernel32.dll", DeleteFileA),
    IMPORT("kernel32.dll", DeleteFileW),
    IMPORT("kernel32.dll", LockFileEx),
    IMPORT("kernel32.dll", UnlockFileEx),
    IMPORT("kernel32.dll", CreateDirectoryA),
    IMPORT("kernel32.dll", GetPrivateProfileSectionNamesA),
    IMPORT("kernel32.dll", GetPrivateProfileStringA),
    IMPORT("kernel32.dll", GetTempPathW),
    IMPORT("kernel32.dll", CreateProcessA),
    IMPORT("kernel32.dll", LoadLibraryA),
    IMPORT("kernel32.dll", ExitProcess),
    IMPORT("ole32.dll", CoInitialize),
    IMPORT("ole32.dll", OleInitialize),
    IMPORT("ole32.dll", CLSIDFromProgID),
    IMPORT("ole32.dll", CLSIDFromString),
    IMPORT("ole32.dll", CoCreateInstance),
    IMPORT("ole32.dll", OleRun),
    IMPORT("oleaut32.dll", LoadTypeLibEx),
    IMPORT("oleaut32.dll", SysAllocStringLen),
    IMPORT("oleaut32.dll", VariantChangeType),
    IMPORT("oleaut32.dll", VariantCopy),
    IMPORT("user32.dll", RegisterClassA),
    IMPORT("user32.dll", CreateWindowExA),
    IMPORT("user32.dll", MessageBoxA),
    IMPORT("msvcrt.dll", malloc),
};

const Import* FindImport(const char* library, const char* name)
{
    for (const Import& import : kImports) {
        if (::lstrcmpiA(import.library, library) == 0 && std::strcmp(import.name, name) == 0) {
            return &import;
        }
    }
    return nullptr;
}

// Every slot of the program's own import address table that names one of
// kImports is pointed at its hook; the slot's old value is the real routine.
void PatchImports()
{
    auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    for (; descriptor->Name != 0; ++descriptor) {
        const char* library = reinterpret_cast<const char*>(base + descriptor->Name);
        const DWORD lookup = descriptor->OriginalFirstThunk != 0 ? descriptor->OriginalFirstThunk
                                                                 : descriptor->FirstThunk;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + lookup);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            const Import* import =
                FindImport(library, reinterpret_cast<const char*>(byName->Name));
            if (import == nullptr) continue;
            DWORD old = 0;
            ::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            *import->real = reinterpret_cast<void*>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<decltype(slots->u1.Function)>(import->hook);
            ::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
        }
    }
}

}  // namespace

void InstallSweepSeam()
{
    char setting[64] = {};
    const DWORD length = ::GetEnvironmentVariableA("RESTORE_SWEEP", setting, sizeof setting);
    ::GetEnvironmentVariableA("RESTORE_SWEEP_RECORD", g_recordPath, sizeof g_recordPath);
    char refuse[48] = {};
    if (::GetEnvironmentVariableA("RESTORE_SWEEP_REFUSE", refuse, sizeof refuse) < sizeof refuse) {
        char* colon = std::strchr(refuse, ':');
        if (colon != nullptr) {
            *colon = '\0';
            ::MultiByteToWideChar(CP_ACP, 0, colon + 1, -1, g_refusingLink, 64);
            std::strcpy(g_refused, "Invoke ");
            std::strcat(g_refused, refuse);
        }
    }
    if (length == 0 || length >= sizeof setting) return;
    if (std::strcmp(setting, "count") == 0) {
        g_mode = Mode::Count;
    } else if (std::strncmp(setting, "fail:", 5) == 0) {
        g_mode = Mode::Fail;
        g_target = std::strtoul(setting + 5, nullptr, 10);
    } else if (std::strncmp(setting, "fault:", 6) == 0) {
        g_mode = Mode::Fault;
        g_target = std::strtoul(setting + 6, nullptr, 10);
    } else {
        return;
    }
    PatchImports();
}

void FinishSweepRecord(int exitCode)
{
    if (g_finished || g_recordPath[0] == '\0') return;
    g_finished = true;
    g_inSeam = true;
    Append("exit ");
    if (exitCode < 0) Append("-");
    AppendNumber(static_cast<unsigned long>(exitCode < 0 ? -static_cast<long>(exitCode) : exitCode));
    Append("\n");
    auto create = real_CreateFileA != nullptr ? real_CreateFileA : &::CreateFileA;
    auto write = real_WriteFile != nullptr ? real_WriteFile : &::WriteFile;
    auto close = real_CloseHandle != nullptr ? real_CloseHandle : &::CloseHandle;
    HANDLE file = create(g_recordPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    write(file, g_record, static_cast<DWORD>(g_recordSize), &written, nullptr);
    close(file);
}
