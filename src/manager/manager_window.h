// RestoreManager.exe's window: the shortcuts of config.ini beside the
// program, what a restore would do and did, and the buttons that restore,
// back up and edit. Every model runs on the worker thread; the window only
// shows what the worker posts back.
#pragma once

// The program: start-up, the window and its message loop -> the exit code.
int ManagerMain(int show);
