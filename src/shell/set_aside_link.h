// An existing link moved out of the way while its replacement is made, so
// that a failed replacement costs the user nothing.
#pragma once

#include <string>

#include "base/fault_undo.h"

// What stands at a link's path before a new link is written there.
enum class OldLink {
    None,        // nothing: the name is free
    Movable,     // a file that can be set aside and replaced
    ReadOnly,    // a read-only file: it could never be deleted, so never replaced
    Folder,      // a folder of that name
    Unknown,     // its attributes cannot be read (too long a path, a device name...)
};

// Only looks: nothing is moved or changed.
OldLink InspectOldLink(const std::string& linkPath);

// The name the old link at linkPath takes while it is set aside, at the given
// attempt (0, 1, ...): in the same folder, the start of the link's file name
// followed by "~" and the attempt in base 36. It is never longer than the
// link path, so it fits wherever the link fits, and never ends in ".lnk", so
// one left behind is no second shortcut. Empty when the link's name leaves
// no room for the attempt's digits.
std::string AsidePathFor(const std::string& linkPath, unsigned attempt);

// The k-th set-aside attempt that is this process's own (k below 36): a run
// tries its own names first, so that two runs at once never touch each
// other's set-aside links, and the small shared numbers only when the link's
// name is too short for its own.
unsigned OwnAsideAttempt(unsigned k);

// Moves whatever lies at linkPath to a free set-aside name in the same folder
// (AsidePathFor: the process's own attempts first, then the shared ones), and puts it back when destroyed unless Discard was called
// once the replacement was saved. A run-time fault, which ends the process
// without unwinding, puts it back too. A folder or a read-only file is not
// moved: it could never be deleted, so it cannot be replaced either. Nor is a
// path whose attributes cannot be read: what is there is unknown.
class SetAsideLink {
public:
    explicit SetAsideLink(const std::string& linkPath);
    SetAsideLink(const SetAsideLink&) = delete;
    SetAsideLink& operator=(const SetAsideLink&) = delete;
    ~SetAsideLink();

    // False when something is in the way that could not be moved.
    bool Ready() const { return ready_; }

    // Where the old link lies now; empty when nothing was set aside.
    const std::string& AsidePath() const { return asidePath_; }

    // The replacement is saved: the old link goes for good. One that cannot
    // be deleted now (another program has it open) is tried again by
    // DeleteLeftoverOldLinks.
    void Discard();

private:
    // Puts the old link back when a fault ends the run, or deletes it once
    // the replacement is saved. It is made after the paths and goes before
    // them, so it never sees them half made.
    class PutBackOnFault : public FaultUndo {
    public:
        explicit PutBackOnFault(SetAsideLink& owner) : owner_(owner) {}
        void Undo() noexcept override { owner_.UndoOnFault(); }

    private:
        SetAsideLink& owner_;
    };

    enum class MoveResult { Moved, NameTaken, NoRoom, Failed };
    bool MoveAside();
    MoveResult MoveAsideAs(std::string aside);
    // True when the old link is back at its name (or nothing was set aside).
    bool PutBack() noexcept;
    void UndoOnFault() noexcept;

    std::string linkPath_;
    std::string asidePath_;
    bool ready_ = true;
    bool replaced_ = false;   // the new link is saved: the old one only goes
    PutBackOnFault putBackOnFault_{*this};
};

// Deals once more with the set-aside links that could not be dealt with at
// once: one whose replacement was saved is deleted; one that could not be
// put back (another run was writing that name) returns to its name when it is
// free, and goes when a newer link stands there. The job calls it once its
// sections are done.
void DeleteLeftoverOldLinks();
