// The Windows side of the platform layer: OLE for the program's thread, the
// record of where the executable lives, and the existence test.
#pragma once

#include <string>

// OleInitialize for the calling thread; EndProgram undoes it.
bool StartOle();

// Loads the common controls a message box is drawn with (version 6, which
// the program's manifest asks for) while memory is plenty: a box shown once
// memory has run out could not load them then, and would not appear at all.
void LoadBoxControls();

// Records the executable's folder and name from GetModuleFileNameA.
void RecordProgramPath();

// A path exists when a directory search finds it: files and folders alike,
// wildcards match, and a path that ends in a backslash never exists.
bool PathExists(const std::string& path);
