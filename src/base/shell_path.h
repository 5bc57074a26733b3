// A path split into its last component and extension the way the shell
// splits it: by characters of the ANSI code page (a two-byte character whose
// second byte is 0x5C is no backslash), "/" taken like "\", a separator at
// the very end not splitting.
#pragma once

#include <string>

// The last component: "C:\Apps\tool.exe" gives "tool.exe", "C:\Apps\Tool\"
// gives "Tool\".
std::string ShellFileName(const std::string& path);

// The extension with its leading dot, or empty: "Tool 1.5" gives ".5", but
// "a.b c" none.
std::string FileExtension(const std::string& path);
