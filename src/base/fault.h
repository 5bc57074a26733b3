// The run-time fault mechanism: a fault always ends the process with -1.
//
// A fault carries a code, a message, a routine number and a position. Before
// the process ends, the one registered handler gets the code and the fault
// text; when nothing handled it, the mechanism shows a box of its own. The
// mechanism itself allocates nothing, so that a fault raised because memory
// ran out, even while the handler reports an earlier one, is still shown.
#pragma once

#include <cstddef>
#include <source_location>
#include <string_view>

#include "base/fault_text.h"

// Returns non-zero when it has reported the fault. `faultText` is valid only
// during the call and may be null.
using RuntimeErrorHandler = int (*)(int code, const char* faultText);

void SetRuntimeErrorHandler(RuntimeErrorHandler handler);

[[noreturn]] void RaiseRuntimeError(int code, std::string_view message, int routine, int position);

// A fault whose message comes from its code (array index faults). The
// position is the source line of the caller.
[[noreturn]] void RaiseRuntimeError(int code, int routine,
                                    std::source_location where = std::source_location::current());

// A fault of the platform layer with its own text: code 0, routine 0, position 0.
[[noreturn]] void RaisePlatformFault(std::string_view message);

[[noreturn]] void RaiseWindowFault(int windowId, std::string_view windowName);

// Memory ran out for an allocation of `size` bytes: the reserve kept for
// reporting is given back and the fault raised. Every allocation of the
// program ends here when it fails, whoever's allocator it went to.
[[noreturn]] void RaiseAllocationFault(std::size_t size);

// Platform services the mechanism needs; each build supplies them. Showing
// the box must not allocate: it may report that memory ran out.
void ShowMechanismFaultBox(const char* text);
