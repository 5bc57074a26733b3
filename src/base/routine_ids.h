// Numbers that name the program's routines in fault texts, so that a crash
// report points at the routine it came from. Platform faults use 0.
#pragma once

enum RoutineId : int {
    kRoutineRunShortcutJob = 12,
    kRoutineProbeCandidate = 13,
    // RestoreConfig.exe
    kRoutineCheckConfig = 41,
    kRoutineCaptureDesktop = 42,
    // Routines of the test helpers.
    kRoutineTestHelper = 90,
};
