// Watches for a top-level window of a class, from outside its process, and
// writes what it saw to a file, one "name=value" line each: class, caption,
// rect (left,top,right,bottom) and style when first seen, and whether it was
// ever visible until it went away.
//   window_watcher <class> <output file> [timeout ms]
// Reads nothing through the window's own thread (which may be busy), so a
// window whose creation has not returned yet can be watched too. Exit code 0
// when a window came and went, 1 when none came in time, 2 when it stayed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/text_convert.h"
#include "helper_files.h"

int main(int argc, char** argv)
{
    if (argc < 3) return 3;
    const DWORD timeout = argc > 3 ? static_cast<DWORD>(std::atoi(argv[3])) : 30000;
    const DWORD start = ::GetTickCount();

    HWND window = nullptr;
    while ((window = ::FindWindowA(argv[1], nullptr)) == nullptr) {
        if (::GetTickCount() - start > timeout) return 1;
        ::Sleep(1);
    }
    char className[256] = {};
    ::GetClassNameA(window, className, sizeof className);
    wchar_t caption[256] = {};
    ::InternalGetWindowText(window, caption, 256);
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    const LONG style = ::GetWindowLongA(window, GWL_STYLE);

    bool everVisible = false;
    while (::IsWindow(window)) {
        everVisible = everVisible || ::IsWindowVisible(window);
        if (::GetTickCount() - start > timeout) return 2;
        ::Sleep(1);
    }

    char text[512];
    std::snprintf(text, sizeof text,
                  "class=%s\r\ncaption=%s\r\nrect=%ld,%ld,%ld,%ld\r\nstyle=%08lX\r\nvisible=%d\r\n",
                  className, WideToText(caption).c_str(), rect.left, rect.top, rect.right,
                  rect.bottom, static_cast<unsigned long>(style), everVisible ? 1 : 0);
    return WriteTextFile(argv[2], text, FileMode::Replace) ? 0 : 4;
}
