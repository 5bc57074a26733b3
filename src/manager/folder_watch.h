// Tells a window when something in a folder changes: a thread waits on the
// system's change notification and posts a message for each change. The
// window debounces; nothing else is said about what changed.
#pragma once

#include <windows.h>

#include <string>

#include "manager/gui_handles.h"

class FolderWatch {
public:
    FolderWatch() = default;
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    ~FolderWatch() { Stop(); }

    // false when the folder cannot be watched (the window then refreshes only
    // when asked).
    bool Start(HWND window, UINT message, const std::wstring& folder);
    void Stop();

private:
    static DWORD WINAPI ThreadMain(void* self);

    HWND window_ = nullptr;
    UINT message_ = 0;
    ChangeNotification change_;
    UniqueHandle stop_;
    UniqueHandle thread_;
};
