// Whether a program may make files in a folder, judged without making one.
#pragma once

#include <string>

// False when this process may not make a file in `folder` (a full path, a
// drive's root with its backslash): the folder's access rights refuse it to
// this process's user, or its volume is read-only. When neither can be
// told, true: the caller warns only about what it knows.
bool CanMakeFilesIn(const std::string& folder);
