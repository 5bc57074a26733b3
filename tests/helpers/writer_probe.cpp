// Makes one desktop shortcut through the product's shortcut writer and prints
// what it answered ("true" or "false").
//   writer_probe <link name> <target path> [icon location]
// Without an icon location the writer chooses one of its own.
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "app/startup.h"
#include "base/platform_win.h"
#include "shell/shortcut_writer.h"

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    StartPlatform();
    InitTextCodePage();
    const std::optional<std::string> icon =
        argc > 3 ? std::optional<std::string>(argv[3]) : std::nullopt;
    const bool written = WriteShortcut(argv[1], argv[2], std::nullopt, icon);
    std::printf("%s\n", written ? "true" : "false");
    return 0;
}
