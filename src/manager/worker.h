// The manager's one worker thread, and the hand-over of its results: a
// model runs there, never on the window's thread, and its result travels to
// the window as a heap object whose pointer rides in a posted message's
// LPARAM, owned by a unique_ptr on either side.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "base/win_handles.h"

// One piece of work at a time, on a thread of its own with COM initialised.
// The models keep an undo list without a lock: never two at once.
class Worker {
public:
    Worker() = default;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() { Wait(); }

    bool Busy() const;
    // false when a piece of work still runs or no thread could be made.
    bool Start(std::function<void()> work);
    // Waits for the work to end (at once when none runs).
    void Wait();

private:
    static DWORD WINAPI ThreadMain(void* self);

    UniqueHandle thread_;
    std::function<void()> work_;
};

// Posts `object` to the window; it is the window's from then on, or freed
// here when the window is gone.
template <class T>
void PostOwned(HWND window, UINT message, std::unique_ptr<T> object, WPARAM wParam = 0)
{
    if (::PostMessageW(window, message, wParam, reinterpret_cast<LPARAM>(object.get()))) object.release();
}

template <class T>
std::unique_ptr<T> TakeOwned(LPARAM lParam)
{
    return std::unique_ptr<T>(reinterpret_cast<T*>(lParam));
}
