#include "base/fault.h"

#include "base/exit_routines.h"
#include "base/fault_undo.h"

namespace {

RuntimeErrorHandler g_handler = nullptr;
bool g_handlerRunning = false;
// Set once the mechanism shows its box or ends the process: a fault raised
// after that point cannot be shown by the same means, so it just ends.
bool g_ending = false;

}  // namespace

void SetRuntimeErrorHandler(RuntimeErrorHandler handler) { g_handler = handler; }

namespace {

[[noreturn]] void RaiseWithFaultText(int code, const FaultText& faultText)
{
    if (g_ending) TerminateProgram(-1);
    // First put back what the interrupted work had moved (a set-aside link),
    // so that the user's files are whole while the box waits for a click.
    RunFaultUndos();
    bool reported = false;
    // A fault raised while the handler runs must not re-enter it: the
    // mechanism's own box reports that second fault instead.
    if (g_handler != nullptr && !g_handlerRunning) {
        g_handlerRunning = true;
        reported = g_handler(code, faultText.CStr()) != 0;
        g_handlerRunning = false;
    }
    g_ending = true;
    if (!reported) ShowMechanismFaultBox(ComposeMechanismBoxText(code, faultText.View()).CStr());
    ClearExitRoutines();
    EndProgram(-1);
}

}  // namespace

void RaiseRuntimeError(int code, std::string_view message, int routine, int position)
{
    RaiseWithFaultText(code, ComposeFaultText(message, routine, position));
}

void RaiseWindowFault(int windowId, std::string_view windowName)
{
    RaiseWithFaultText(kFaultOwnText, ComposeWindowFaultText(windowId, windowName));
}

void RaiseRuntimeError(int code, int routine, std::source_location where)
{
    RaiseRuntimeError(code, FaultMessage(code), routine, static_cast<int>(where.line()));
}

void RaisePlatformFault(std::string_view message) { RaiseRuntimeError(kFaultOwnText, message, 0, 0); }
