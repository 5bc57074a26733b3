// The system folder, and the narrowing of the DLL search to it: what the
// programs load by name must come from Windows itself, never from a file
// someone put beside the program or beside its config.ini.
#pragma once

#include <string>

// <system folder>\<fileName>, the full path; empty when the system does not
// report its folder. A 32-bit program on 64-bit Windows is given its own
// system folder by the file-system redirection, as for every other call.
std::string SystemFolderFile(const char* fileName);

// The system folder itself, without a trailing backslash; empty when the
// system does not report it.
std::string SystemFolder();

// First thing in every program: a library loaded by bare name is looked for
// in the system folder only, not in the program's folder or the current one.
// SetDefaultDllDirectories is bound at run time (Windows 7 lacks it before an
// update); without it, SetDllDirectoryW(L"") at least takes the current
// folder out of the search.
void NarrowDllSearch();
