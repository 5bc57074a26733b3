// The process entry. The program reads no command line.
#include <windows.h>

#include "manager/manager_window.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) { return ManagerMain(show); }
