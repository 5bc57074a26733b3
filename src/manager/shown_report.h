// What the worker hands the window: a report made into what the window
// shows, with the programs' icons, and what editing a section needs of it.
// Made on the worker thread; the window only puts it on screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config_tool/capture_text.h"
#include "config_tool/run.h"
#include "manager/gui_handles.h"
#include "manager/list_rows.h"

struct Shown {
    ReportView view;
    std::vector<ConfigSection> sections;   // each section's header and values, as read
    std::vector<std::string> programs;     // the found targets with an icon ...
    std::vector<UniqueIcon> icons;         // ... and their small icons
    bool restored = false;                 // the view is of a run
};

// check's model on config.ini at `configPath`.
std::unique_ptr<Shown> ShownCheck(const std::string& configPath, const WorkProgress& progress);

// A check report made already (run's prediction).
std::unique_ptr<Shown> ShownOf(const CheckReport& report);

// run's model: Restore.exe at `restorePath` run and its links read back.
std::unique_ptr<Shown> ShownRun(const std::string& restorePath, const std::string& configPath,
                                const RunWatch& watch);

// config.ini's size and time of last change: a change the folder watch
// reports that leaves them as they were is none of the window's business.
struct FileStamp {
    std::uint64_t size = 0;
    std::uint64_t written = 0;
    bool exists = false;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp StampOf(const std::string& path);
