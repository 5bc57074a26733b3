// What capture would do with config.ini, decided from shortcuts already read
// and the sections the file already has: which links become new sections,
// which sections are brought up to date (each field old → new), which links
// are skipped and why, and what a restored link would lose. Deciding only
// looks: the machine is asked where a section's links go and what its
// candidates find (CaptureMachine), nothing is written. Needs no Windows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config_tool/capture_text.h"
#include "config_tool/config_rewrite.h"
#include "rules/places.h"
#include "rules/config_keys.h"

// A shortcut as capture reads it, its texts in the ANSI code page, the one
// the profile routines hand the program.
struct CaptureLink {
    Place place = Place::Desktop;   // where it was found
    std::string fileName;           // with .lnk; UTF-8 when it has no ANSI form
    bool nameFits = true;           // the file name has an ANSI form
    bool loaded = false;            // the shell's link object could read it
    bool advertised = false;        // an installer's shortcut: no plain target
    bool shellItem = false;         // it points at no file or folder (Control Panel, a web address)
    bool textsFit = true;           // target, arguments, icon and folderBelow have ANSI forms
    std::string target;
    std::string arguments;
    std::string iconPath;           // environment strings expanded
    int iconIndex = 0;
    std::string workingDirectory;
    std::string folderBelow;        // Start menu: its folder below Programs ("" for Programs)
    bool installedProgram = false;  // off the desktop: the target lies where installed programs live
    std::string restoredPath;       // the link Restore.exe gives back for it: an all-users
                                    // desktop link comes back on the user's own desktop
};

// The shortcuts capture read, and the ones it counts without reading.
struct FoundLinks {
    std::vector<CaptureLink> links;   // in the order read: desktop, Start menu, Startup
    int internetShortcuts = 0;        // .url files, which are no shortcut Restore.exe makes
    int allUsersUnread = 0;           // on the all-users desktop, not read without --public
};

// What a section makes on this machine now, as far as a link can show it.
struct MadeShortcut {
    std::string target;
    std::string workingDirectory;
    std::string icon;
};

// What capture asks of the machine, through the same plan Restore.exe writes.
class CaptureMachine {
public:
    // The link of every place the entry names, in the order they are
    // written; none for a place whose folder the system does not report.
    virtual std::vector<std::string> LinkPathsOf(const ShortcutEntry& entry) const = 0;

    // The shortcut the entry makes here: its first candidate found on a fixed
    // drive; nullopt when none is.
    virtual std::optional<MadeShortcut> FindMade(const ShortcutEntry& entry) const = 0;

protected:
    ~CaptureMachine() = default;
};

// Why a link cannot become a section.
enum class SkipReason {
    None,
    NameNotAnsi,            // its file name has a character the code page lacks
    Unreadable,             // the shell's link object could not read it
    Advertised,             // an installer's advertised shortcut, with no plain target
    ShellItem,              // it points at a shell item, not a file or folder
    TextsNotAnsi,           // target, arguments, icon or folder have a character the code page lacks
    PathBreaksLine,         // its target or icon holds a line break, which no line of config.ini carries
    NotDrivePath,           // the target (detail) does not begin with a drive
    ArgumentsBreakLine,     // its arguments hold a line break, which no line of config.ini carries
    ArgumentsTooLong,       // its arguments run to more bytes (detail, in decimal) than a value gives back
    StartMenuFolderNotPlain,  // its Start-menu folder (detail) is none 开始菜单文件夹 can name
    NoNameGivesIt,          // no 名称 makes Restore.exe write a link of the same name there
};

// What Restore.exe would not give back as the link has it, or what capture
// left alone. Each code gives `key` and `detail` one meaning.
enum class CaptureWarningCode {
    IconIndex,          // key: the icon file; detail: the link's icon index, in decimal
                        // (Restore.exe hands the shell the file alone: its first icon)
    WorkingFolderLost,  // key: the link's working folder; detail: the target's folder,
                        // which Restore.exe makes the working folder instead
    SectionTaken,       // key: a section a link of this name was held against already;
                        // detail: this link's file name, which differs and changed nothing
};

struct CaptureWarning {
    CaptureWarningCode code = CaptureWarningCode::IconIndex;
    std::string key;
    std::string detail;

    friend bool operator==(const CaptureWarning&, const CaptureWarning&) = default;
};

// One field of a section brought up to date. `old` and `now` are values as
// config.ini writes them, empty for none, unless the kind says otherwise.
enum class SectionChangeKind {
    Target,            // the target it makes: old (empty: none) → now
    TargetNotHere,     // the same, old being a target this machine does not have
    TargetNowhere,     // the same, now being a target this machine does not have (old as
                       // the section names it first, unprobed)
    Arguments,         // old → now
    WorkingFolder,     // old → now
    Icon,              // old → now
    FallbackKept,      // old: a target it named, kept as a fallback; now: the key it goes under
    FallbackDropped,   // old: a target it named, for which no key is left (config.ini.bak keeps it)
    Places,            // 位置: old → now
    StartMenuFolder,   // 开始菜单文件夹: old → now
};

struct SectionChange {
    SectionChangeKind kind = SectionChangeKind::Target;
    std::string old;
    std::string now;

    friend bool operator==(const SectionChange&, const SectionChange&) = default;
};

// What became of one shortcut, or of one shortcut found in several places
// (twins: the same name, target, arguments, working folder and icon).
struct LinkOutcome {
    std::string linkName;                 // its file name, for people
    std::vector<Place> places;            // where it was found; for a new section, where it will be made
    SkipReason skip = SkipReason::None;
    std::string skipDetail;               // as SkipReason says
    bool installed = false;               // an installed program's Start-menu or logon entry:
                                          // its installer puts it back
    std::optional<ConfigSection> added;   // the new section it becomes
    bool addedNowhere = false;            // that section's target is on no drive here
    std::string alreadyIn;                // the section that makes it already
    std::vector<SectionChange> changes;   // that section brought up to date
    std::vector<CaptureWarning> warnings;

    bool Captured() const { return skip == SkipReason::None && !installed; }
};

// A section of config.ini as capture holds it against the links, or a new one.
struct KnownSection {
    std::string name;
    ShortcutEntry read;                   // the values the file gives (a new section: none)
    ShortcutEntry values;                 // the values after capture
    bool added = false;                   // new: appended to the file
    bool rewritten = false;               // its lines in the file change to `values`
    bool compared = false;                // a link of this capture was held against it
    std::vector<std::string> linkPaths;   // the link of each place `values` names
};

struct CapturePlan {
    std::vector<LinkOutcome> outcomes;    // in the order the links were read
    std::vector<KnownSection> sections;   // the file's in file order, then the new ones
    int internetShortcuts = 0;            // as FoundLinks
    int allUsersUnread = 0;
};

// Holds every link against the sections (`fileSections`, in file order, as
// the profile routines give them). A link that some section makes is left
// to it, and the section is brought up to date when it makes something else
// now; with `namePlaces` (the Start menu read too) it takes the link's other
// places as well. A link no section makes becomes a new section. Where
// several sections make one link, the link is held against the one that has
// made it longest: file order, a section brought up to date going last.
// Links are held against the sections in the order read, but that of links
// of one name that differ, one whose target the machine finds goes before
// one whose target it does not: the first to reach a section has it.
CapturePlan PlanCapture(const FoundLinks& found, const std::vector<ConfigSection>& fileSections,
                        const CaptureMachine& machine, bool namePlaces);

struct CaptureTally {
    int added = 0;
    int updated = 0;
    int already = 0;     // made by a section already, which stays as it is
    int skipped = 0;
    int installed = 0;
    int warnings = 0;
};

CaptureTally TallyOf(const CapturePlan& plan);

// The plan adds or changes a section: config.ini is to be written.
bool ChangesConfig(const CaptureTally& tally);

// Something the user should look at: a link left out or a warning.
bool NeedsAttention(const CapturePlan& plan, const CaptureTally& tally);

// The plan's edits of config.ini: each section brought up to date, then
// each new one in the order it was added (the order of the links, but for
// a link held back behind one of its name whose target is here).
std::vector<SectionEdit> EditsOf(const CapturePlan& plan);

// Whether config.ini read back after the write (`back`, every section in
// file order) holds what the plan wrote: every section known before with
// its values (one brought up to date with its new ones), each new one as
// written, each new link made by its own section alone.
bool ReadsBackAsPlanned(const CapturePlan& plan, const std::vector<ConfigSection>& back,
                        const CaptureMachine& machine);
