// check: what Restore.exe would do with config.ini on this machine now. The
// model (MakeCheckReport) returns data and prints nothing; the printer shows
// it as text for people or as JSON lines.
//
// The model may run on a worker thread: it takes config.ini's path and
// depends on no current folder. It is run on one thread at a time: reading
// a UTF-8 config.ini makes a temporary copy whose removal joins the fault
// mechanism's undo list, which has no lock (base/fault_undo.h). A fault in
// it reaches the handler the program installed; nothing is caught here.
#pragma once

#include <string>
#include <vector>

#include "config_tool/section_check.h"
#include "shell/shortcut_writer.h"

struct CheckTotals {
    int sections = 0;
    int links = 0;               // link files that stay: places of found sections that get
                                 // their link, less those a later place replaces
    int notFound = 0;            // sections that find no target
    int noLink = 0;              // sections that find one but get no link anywhere
    int warnings = 0;            // the file's and every section's
    int placesWithoutLink = 0;   // places of found sections that get no link
    int replaced = 0;            // places whose link a later place writes again
};

CheckTotals CountCheck(const ConfigCheck& config);

// check's whole answer for one config.ini.
struct CheckReport {
    std::string configPath;
    ConfigAccess access = ConfigAccess::Readable;
    std::vector<std::string> similarNames;   // Missing: files beside it meant to be it
    // The rest when Readable.
    ConfigCheck config;
    CheckTotals totals;
    ShortcutWriterKind writer = ShortcutWriterKind::ShellObject;
};

// Reads only: no link, log, folder or file is written. `configPath` is a
// full path; config.ini is opened and read once. `progress` hears of each
// section checked.
CheckReport MakeCheckReport(const std::string& configPath, const WorkProgress& progress = {});

// 0 nothing to remark, 1 something needs the user's attention, 2 config.ini
// cannot be read.
int CheckExitCode(const CheckReport& report);

// The report as text, or as JSON lines with json.
void PrintCheckReport(const CheckReport& report, bool json);

// The command: the report made and printed -> the exit code.
int RunCheck(const std::string& configPath, bool json);
