// run: Restore.exe beside this program, started and waited for, then every
// link its plan predicted read back to tell what really came back. The
// model (MakeRunReport, or its steps StartAndWait and ReadBack) returns a
// RunReport and prints nothing; the printer shows it as text or JSON lines.
//
// The model may run on a worker thread, with the threading of check's model
// (check.h): it takes its paths as parameters, depends on no current folder,
// and runs on one thread at a time; a fault in it reaches the program's
// handler. Only a StopRequest is meant to be touched from another thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config_tool/check.h"

// How long run waits for Restore.exe before it reports and leaves it
// running: 180 seconds, and a tenth of a second more for each section of
// config.ini (rounded up to whole seconds), since Restore.exe's work grows
// with them.
constexpr unsigned long kRestoreWaitSeconds = 180;
unsigned long RestoreWaitSeconds(std::size_t sections);

// --- start and wait ----------------------------------------------------------

// A request, from any thread, to stop waiting for Restore.exe. Restore.exe
// is never ended: it runs on, and the run is reported as left running.
class StopRequest {
public:
    void Request() { requested_.store(true); }
    bool Requested() const { return requested_.load(); }

private:
    std::atomic<bool> requested_{false};
};

enum class RunStage {
    Started,          // Restore.exe is running
    StillRunning,     // another second went by; secondsWaited tells how many
    Ended,            // it ended by itself
    NoLongerWaiting,  // the wait ran out or was stopped; it runs on
};

struct RunProgress {
    RunStage stage = RunStage::Started;
    unsigned long secondsWaited = 0;
};

using RunProgressCallback = std::function<void(const RunProgress&)>;

// How a run of Restore.exe ended, as far as run saw it.
enum class RunEnd {
    RestoreMissing,    // no Restore.exe at its path: nothing was started
    ConfigUnreadable,  // config.ini cannot be read (the prediction's access says
                       // why): nothing was started
    NotStarted,        // the system would not start it (startError)
    TimedOut,          // still running when the wait ran out (waitSeconds)
    Stopped,           // still running when the caller stopped the wait
    Ended,             // it ended by itself (exitCode)
};

// What became of Restore.exe.
struct RestoreRun {
    RunEnd end = RunEnd::NotStarted;
    unsigned long startError = 0;   // NotStarted: the system's error code
    std::int32_t exitCode = 0;      // Ended: its exit code, -1 after a fault
    // File times (100 ns units): just before the start, so that a link
    // written later is of this run, and when the wait was over.
    std::uint64_t timeBefore = 0;
    std::uint64_t timeAfter = 0;
};

// Starts the program by its full path, with no shell and no search, in its
// own folder, and waits for it up to `waitSeconds`, telling `progress` as
// it goes (when set) and stopping early on `stop`'s request.
RestoreRun StartAndWait(const std::string& restorePath, unsigned long waitSeconds,
                        const RunProgressCallback& progress, const StopRequest& stop);

// --- read back ---------------------------------------------------------------

// The link fields run compares with the plan, in the order it tells them.
enum class LinkField { Target, Arguments, WorkingDirectory };

// A link file as the shell's link object reads it.
struct LinkReadBack {
    bool loaded = false;            // the link object could read it
    std::wstring target;
    std::wstring arguments;
    std::wstring workingDirectory;
    std::wstring iconPath;          // environment strings expanded
    int iconIndex = 0;
};

// Why a predicted link is not there, as far as it can be told.
enum class NotMadeReason {
    None,             // made, or not predicted
    Held,             // another program holds the old link: it can be neither replaced nor moved
    OldLinkReadOnly,  // the old link is read-only
    ReadBackDiffers,  // written this run, but it reads back otherwise, or not at all
    FolderMissing,    // the link's folder is not there
    FolderReadOnly,   // the link's folder cannot be written into
    Unknown,
};

// What run found at one place of a section.
struct PlaceResult {
    bool predicted = false;       // the plan hands this link to the writer
    bool exists = false;          // a file is at the link path
    LinkReadBack readBack;        // when it exists
    bool writtenThisRun = false;
    bool made = false;            // written this run and reads back as planned
    bool replaced = false;        // predicted, and a later place writes the same link
                                  // again: neither made nor not made
    NotMadeReason whyNot = NotMadeReason::None;   // predicted, not made
    std::vector<LinkField> differing;   // ReadBackDiffers, loaded: the fields that differ
};

// One per place of the section's plan, in its order.
struct SectionResult {
    std::vector<PlaceResult> places;

    // A place whose link was made, or made and then written again by a later one.
    bool AnyMadeOrReplaced() const;
};

// Every place of every section of the prediction, read back after a run of
// Restore.exe: one result per section, in the prediction's order.
// `progress` hears of each section read back.
std::vector<SectionResult> ReadBack(const ConfigCheck& prediction, const RestoreRun& run,
                                    const WorkProgress& progress = {});

// --- the report ----------------------------------------------------------------

struct RunTotals {
    int made = 0;          // predicted links written this run as planned
    int notMade = 0;       // predicted links that are not, less the replaced ones
    int notFound = 0;      // sections that find no target
    int withoutLink = 0;   // sections that got no link at all
    int replaced = 0;      // predicted links a later place writes again
    int placedElsewhere = 0;   // found sections whose warnings sent a link elsewhere
};

// `sections` pairs with `prediction.sections`.
RunTotals CountRun(const ConfigCheck& prediction, const std::vector<SectionResult>& sections);

struct RunReport {
    std::string restorePath;
    std::string errorLogPath;   // where Restore.exe tells a fault
    unsigned long waitSeconds = 0;
    CheckReport prediction;     // check's report, made before the run (not
                                // made when Restore.exe is missing)
    RestoreRun run;             // run.end: RestoreMissing and ConfigUnreadable too
    std::vector<SectionResult> sections;   // Ended: one per predicted section
    RunTotals totals;                      // Ended
};

// What a caller of MakeRunReport hears while it runs. Each member may be empty.
struct RunWatch {
    WorkProgress checked;   // each section of the prediction checked
    // The prediction is made and Restore.exe is about to start.
    std::function<void(const CheckReport&)> predicted;
    RunProgressCallback progress;
    const StopRequest* stop = nullptr;
    WorkProgress readBack;  // each section read back
};

// Plans as check does (for config.ini at `configPath`), runs `restorePath`
// (Restore.exe, config.ini beside it; both full paths) and waits up to
// `waitSeconds` (none: RestoreWaitSeconds of the sections planned), then
// reads every planned link back.
RunReport MakeRunReport(const std::string& restorePath, const std::string& configPath,
                        std::optional<unsigned long> waitSeconds, const RunWatch& watch);

// 0 every predicted link made, 1 Restore.exe ran but something did not come
// back or a link went elsewhere than config.ini says, 2 it could not run,
// ran past the wait, or ended with a fault.
int RunExitCode(const RunReport& report);

// The progress as the command shows it: on the console beside text, on the
// error stream beside JSON lines.
void PrintRunProgress(const RunProgress& progress, bool json);

// The report, after the heading the command printed when the prediction
// was made (text only).
void PrintRunReport(const RunReport& report, bool json);

// The command: report made and printed as it goes -> the exit code. The
// wait is RestoreWaitSeconds of the sections planned unless given.
int RunRestore(const std::string& restorePath, const std::string& configPath, bool json,
               std::optional<unsigned long> waitSeconds = std::nullopt);
