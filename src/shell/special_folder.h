// Shell special folders, as UTF-16 and as text made from it.
#pragma once

#include <string>
#include <vector>

// A path as UTF-16LE units followed by one zero unit; empty when no path is
// known.
using ByteBuffer = std::vector<unsigned char>;

// The folder a CSIDL names, with a trailing backslash; empty when the shell
// reports none.
ByteBuffer GetSpecialFolder(int csidl);

// The same folder as text in TextCodePage (WideBytesToText).
std::string GetDesktopDirectory(int csidl);
