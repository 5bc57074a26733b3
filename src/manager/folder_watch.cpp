/*
 * Watches a folder on a background thread and posts a message to a window for each change. Start
 * first stops any earlier watch; Stop signals the event and joins the thread before closing the
 * handles that the thread waits on.
 */
#include "manager/folder_watch.h"

bool FolderWatch::Start(HWND window, UINT message, const std::wstring& folder)
{
    Stop();
    window_ = window;
    message_ = message;
    change_.Reset(::FindFirstChangeNotificationW(
        folder.c_str(), FALSE,
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE));
    stop_.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!change_ || !stop_) return false;
    thread_.Reset(::CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr));
    return thread_.IsValid();
}

void FolderWatch::Stop()
{
    if (thread_) {
        ::SetEvent(stop_.Get());
        ::WaitForSingleObject(thread_.Get(), INFINITE);
        thread_.Reset();
    }
    change_.Reset();
    stop_.Reset();
}

DWORD WINAPI FolderWatch::ThreadMain(void* self)
{
    auto* watch = static_cast<FolderWatch*>(self);
    const HANDLE waits[2] = {watch->stop_.Get(), watch->change_.Get()};
    // Only the change handle keeps the loop going; the stop event or a failed wait ends the
    // thread.
    while (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        ::PostMessageW(watch->window_, watch->message_, 0, 0);
        if (!::FindNextChangeNotification(watch->change_.Get())) break;
    }
    return 0;
}
