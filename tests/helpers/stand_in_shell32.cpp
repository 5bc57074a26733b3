// Stands in for the system's shell32.dll in tests: it loads, but exports
// none of the shell routines a program binds by name, so the first of them
// the program calls cannot be bound.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
