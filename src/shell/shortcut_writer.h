// Writes shell shortcuts (.lnk) through the Windows Script Host shell
// object, or, where that object cannot be created, through the shell's own
// link object. The link's full path is the caller's to decide.
#pragma once

#include <optional>
#include <string>

// Everything WriteShortcut hands the shell for one link, decided before
// anything on disk is looked at or touched.
struct ShortcutPlan {
    std::string linkPath;
    std::string targetPath;
    std::string workingDirectory;   // empty: the target has no folder, no link is made
    std::string iconLocation;
    int windowStyle = 0;
    std::string description;
    std::string arguments;
    std::string hotkey;
};

// The plan for a link whose full path is decided already, in any folder: the
// target's folder is the working directory. An icon location that is present
// is written as it is, even when empty; an absent one is "<target>,0", or
// "SHELL32.dll,4" for a target without an extension. Every other value is
// written too, as empty text or 0 when absent.
ShortcutPlan PlanShortcutAt(const std::string& linkPath, const std::string& targetPath,
                            const std::optional<std::string>& arguments = std::nullopt,
                            const std::optional<std::string>& iconLocation = std::nullopt,
                            std::optional<int> windowStyle = std::nullopt,
                            const std::optional<std::string>& description = std::nullopt,
                            const std::optional<std::string>& hotkey = std::nullopt);

// Makes the link a plan describes. An old link of the same name is kept
// until the new one has been saved, and is put back when it could not be.
// True only when the new link was saved.
bool WriteShortcut(const ShortcutPlan& plan);

// Why WriteShortcut would make no link for a plan, told by looking only.
enum class LinkRefusal {
    None,             // the link would be saved (unless the shell itself fails)
    NoWorkingFolder,  // the target path holds no backslash
    OldLinkReadOnly,  // a read-only file of that name stands in the way
    FolderInTheWay,   // a folder of that name stands in the way
    DeviceName,       // the name is a device (CON, NUL, COM1...), which cannot be moved aside
    PathTooLong,      // the link path passes 259 characters (LinkPathTooLong)
    InvalidName,      // wildcards or other characters no file name may hold
    CannotLook,       // the name cannot be looked at for another reason
};

LinkRefusal PredictLinkRefusal(const ShortcutPlan& plan);

// A link path past 259 characters (counted as Windows counts them, not in
// bytes): no link is made there.
bool LinkPathTooLong(const std::string& linkPath);

// How WriteShortcut writes its links on this machine.
enum class ShortcutWriterKind {
    ShellObject,  // the script host's shell object ("WshShell" from "wshom.ocx")
    ShellLink,    // it cannot be created: the shell's link object (IShellLinkW)
};

// Tries to create the shell object as the writer does, and lets it go at
// once: no link is written.
ShortcutWriterKind WriterThisMachineUses();
