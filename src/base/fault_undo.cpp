#include "base/fault_undo.h"

namespace {

FaultUndo* g_newest = nullptr;

}  // namespace

FaultUndo::FaultUndo() : older_(g_newest)
{
    if (older_ != nullptr) older_->newer_ = this;
    g_newest = this;
}

FaultUndo::~FaultUndo()
{
    if (newer_ != nullptr) newer_->older_ = older_;
    if (older_ != nullptr) older_->newer_ = newer_;
    if (g_newest == this) g_newest = older_;
    older_ = newer_ = nullptr;
}

void RunFaultUndos() noexcept
{
    // Each undo leaves the list before it runs, so one that faults itself
    // cannot be run twice.
    while (FaultUndo* undo = g_newest) {
        g_newest = undo->older_;
        if (g_newest != nullptr) g_newest->newer_ = nullptr;
        undo->older_ = undo->newer_ = nullptr;
        undo->Undo();
    }
}
