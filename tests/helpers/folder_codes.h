// Special folders chosen by a type code rather than a CSIDL, as the tests of
// the folder lookup ask for them.
#pragma once

#include <string>

#include "shell/special_folder.h"

// Type codes 1 to 13 name a folder each (11: the temporary folder, as
// Windows reports it); any other code is the desktop directory. Shell
// folders get a trailing backslash.
ByteBuffer SpecialFolderByCode(int typeCode);

// The same folder as text in TextCodePage.
std::string FolderTextByCode(int typeCode);
