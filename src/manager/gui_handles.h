// Owners for the window's own resources, beside base/win_handles.h.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "base/win_handles.h"

// Each traits struct tells UniqueResource the handle type, its empty value, how to test a handle
// and how to free it; fonts are freed with DeleteObject.
struct FontTraits {
    using Type = HFONT;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type f) { return f != nullptr; }
    static void Close(Type f) { ::DeleteObject(f); }
};

struct IconTraits {
    using Type = HICON;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type i) { return i != nullptr; }
    static void Close(Type i) { ::DestroyIcon(i); }
};

struct ImageListTraits {
    using Type = HIMAGELIST;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type l) { return l != nullptr; }
    static void Close(Type l) { ::ImageList_Destroy(l); }
};

// Tables from CreateAcceleratorTable are freed with DestroyAcceleratorTable; nothing else closes
// them.
struct AcceleratorTraits {
    using Type = HACCEL;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type a) { return a != nullptr; }
    static void Close(Type a) { ::DestroyAcceleratorTable(a); }
};

// A failed FindFirstChangeNotification returns INVALID_HANDLE_VALUE, not null, so both count as
// empty here; these handles are closed with FindCloseChangeNotification rather than CloseHandle.
struct ChangeNotificationTraits {
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Type h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(Type h) { ::FindCloseChangeNotification(h); }
};

using UniqueFont = UniqueResource<FontTraits>;
using UniqueIcon = UniqueResource<IconTraits>;
using UniqueImageList = UniqueResource<ImageListTraits>;
using UniqueAccelerators = UniqueResource<AcceleratorTraits>;
using ChangeNotification = UniqueResource<ChangeNotificationTraits>;
