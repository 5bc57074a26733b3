// The counting seam of the sweep programs: the product's own code, linked
// into a test program, with the calls it makes that can fail routed through
// counters. Nothing of it is in a shipped program.
//
// The program's imports are patched in its own import address table at
// start, so every call the product objects make into kernel32, ole32,
// oleaut32, user32 and msvcrt's malloc passes through here first; calls into
// an automation object go through the object's IDispatch::Invoke, whose
// slot is patched in the object's table as the product makes the object.
//
// RESTORE_SWEEP tells the run what to do:
//   count        count the failable calls and do nothing else
//   fail:K       the K-th failable call fails as the system fails it
//   fault:K      a run-time fault is raised in place of the K-th call
// RESTORE_SWEEP_REFUSE=MEMBER:NAME makes the shortcut object made for a link
// path ending in NAME refuse that member in every run, as a shell object
// may: part of the scene, so that what follows a refusal (an old link put
// back) is on the path and swept too.
// RESTORE_SWEEP_RECORD names a file that receives, when the process ends,
// every failable call in order ("call N name"), "injected N" when call K was
// reached, one "box" line per message box (which is answered at once, so
// the run never waits for a click) and "exit CODE".
#pragma once

// Patches the imports and reads the settings; call first thing in main.
void InstallSweepSeam();

// Writes the record for a program that ends by returning from main; a run
// that ends through ExitProcess writes it there. Only the first call writes.
void FinishSweepRecord(int exitCode);
