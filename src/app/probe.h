// Finds one candidate target on the machine's fixed drives and has its
// desktop shortcut written.
#pragma once

#include <string>
#include <vector>

// What probing one candidate finds. The program acts on it; the
// configuration checker only reports it, so both take their decisions here.
struct CandidateFinding {
    bool found = false;
    std::vector<std::string> tried;   // the candidate on each fixed drive tested, in order
    std::string targetPath;           // the first of them that exists
    std::string chosenIcon;           // the icon as the log shows it
    std::string iconLocation;         // the icon handed to the shell: chosenIcon when it exists
};

// The moments of a hit at which the program writes its log lines, so that
// its calls keep their order around the icon's existence tests.
class ProbeSteps {
public:
    virtual void TargetFound() {}
    virtual void IconChosen(const std::string& /*chosenIcon*/) {}

protected:
    ~ProbeSteps() = default;
};

// Tries candidatePath on every fixed drive in letter order, the drive's letter
// and colon in place of the path's first two bytes, up to the first drive
// where the target exists; there the icon is chosen: iconPath when it exists,
// else the same path on the target's drive, handed on only when that exists.
// A candidate of two bytes or fewer tries nothing.
CandidateFinding FindCandidate(const std::string& candidatePath, const std::string& iconPath,
                               ProbeSteps& steps);
CandidateFinding FindCandidate(const std::string& candidatePath, const std::string& iconPath);

// The link name the writer gets for a shortcut: the desktop directory (as
// the shell's ANSI call gives it, with a trailing backslash) and the name.
std::string ShortcutLinkName(const std::string& shortcutName);

// Tries candidatePath on every fixed drive in letter order, the drive's letter
// and colon in place of the path's first two bytes. At the first drive where
// the target exists it logs the icon choice and writes the shortcut; returns 1
// then, whatever became of the shortcut, and 0 when no drive has the target.
int ProbeCandidate(const std::string& shortcutName, const std::string& candidatePath,
                   const std::string& shortcutArguments, const std::string& iconPath);
