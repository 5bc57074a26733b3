// Work that must be undone even when a run-time fault ends the process.
//
// A fault ends the process without unwinding the stack, so destructors do not
// run. An owner whose leftover would hurt the user after such an ending (a
// link set aside, a temporary copy of a file) holds a FaultUndo: while it
// lives, the fault mechanism calls its Undo before it reports the fault.
// The list is intrusive: joining it never allocates, so it works when memory
// has run out. It has no lock: owners join and leave it on one thread at a
// time. A program that does such work on a worker thread (RestoreConfig's
// models read config.ini through a ConfigFile) keeps it to that one thread.
#pragma once

class FaultUndo {
public:
    FaultUndo(const FaultUndo&) = delete;
    FaultUndo& operator=(const FaultUndo&) = delete;

    // Called at most once, newest first; must not allocate or fault.
    virtual void Undo() noexcept = 0;

protected:
    FaultUndo();
    ~FaultUndo();

private:
    friend void RunFaultUndos() noexcept;
    FaultUndo* older_ = nullptr;
    FaultUndo* newer_ = nullptr;
};

// Runs and forgets every live undo, newest first. The fault mechanism calls it.
void RunFaultUndos() noexcept;
