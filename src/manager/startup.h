// RestoreManager.exe's start-up of the process-wide state, before its window.
#pragma once

// Narrows the DLL search, records the program's path, sets the text code
// page, turns the fault report on and readies the common controls.
void StartManager();
