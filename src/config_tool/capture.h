// capture: config.ini sections from the shortcuts already on the desktop.
//
// PrepareCapture and ApplyCapture are the model a window can run on a worker
// thread; RunCapture is the command, which prints. They take config.ini's
// full path and look up its relative paths from its folder, as Restore.exe
// standing there would: no current folder, code page or other process-wide
// setting is read or changed for them, but for two that stay:
// - TextCodePage, by which the shell's folders become texts, is set once at
//   start and only read afterwards.
// - A UTF-8 config.ini's copy and the file written beside config.ini join
//   the fault mechanism's undo list, which takes no lock: run one capture at
//   a time, on one thread, while no other thread joins the list.
// A run-time fault inside them goes to whatever handler the program has
// installed; nothing here catches it.
#pragma once

#include <string>

#include "config_tool/capture_plan.h"
#include "config_tool/config_replace.h"
#include "config_tool/config_rewrite.h"

struct CaptureOptions {
    bool publicDesktop = false;   // the all-users desktop too
    bool startMenu = false;       // the user's Start menu and Startup folder too; sections name their places
    bool dryRun = false;          // tell what would change, write nothing
};

// config.ini as capture found it, and what capture would do with it.
struct Capture {
    ConfigRefusal refusal = ConfigRefusal::None;   // not None: nothing was read or planned
    ConfigOnDisk config;
    CapturePlan plan;
};

// Reads config.ini and the shortcuts, and plans; writes nothing.
Capture PrepareCapture(const std::string& configPath, const CaptureOptions& options);

// The same for shortcuts read elsewhere (a program or link dropped on the
// manager's window): held against config.ini's sections by the same rule.
Capture PrepareCaptureOf(const std::string& configPath, const FoundLinks& links, bool namePlaces);

// Writes the plan's sections into config.ini (config.ini.bak keeps the file
// as it was), or tells why config.ini stayed as it was.
RewriteFailure ApplyCapture(const std::string& configPath, const Capture& capture);

// Appends a section for every desktop shortcut that config.ini does not make
// yet, brings up to date a section that makes one of them but no longer what
// the shortcut is (config.ini.bak keeps the file as it was), prints what it
// added, changed and skipped, and returns the exit code.
int RunCapture(const std::string& configPath, const CaptureOptions& options);
