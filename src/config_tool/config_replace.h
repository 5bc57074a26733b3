// config.ini read for a rewrite, and the rewrite put in its place so that a
// failure at any step leaves it as it was. Every path is a full one: nothing
// here depends on the current folder.
//
// The file written beside config.ini joins the fault mechanism's undo list
// (base/fault_undo.h), which takes no lock: a rewrite runs on one thread at a
// time, and no other thread joins the list meanwhile. Its name carries the
// process id, so two rewrites of one folder at once would meet at it: the
// second fails to make it and leaves config.ini alone.
#pragma once

#include <functional>
#include <string>

#include "config_tool/config_rewrite.h"
#include "rules/config_encoding.h"

struct ConfigOnDisk {
    std::string bytes;
    bool exists = false;
    ConfigEncoding encoding = ConfigEncoding::Ansi;   // as its bytes tell it
    std::string folder;                               // where the new file is made beside it
};

// Reads config.ini whole, with no write allowed to others meanwhile (one that
// another program holds open for writing is not touched), and tells why it
// must not be rewritten, or None. A missing file may be: it is made new.
ConfigRefusal OpenConfigForRewrite(const std::string& configPath, ConfigOnDisk& config);

// The system code page's conversions, the ones the profile routines use.
const TextCodec& SystemTextCodec();

// Whether the file written at the path reads back as it must.
using ReadBackCheck = std::function<bool(const std::string& writtenPath)>;

// `bytes` written beside config.ini and read back through `readsBack`, the
// old file (when there was one) saved whole as config.ini.bak in place of an
// older backup, then the new file put in config.ini's place in one step.
// Nothing is replaced when config.ini no longer holds `old`'s bytes: a
// window may ask before it writes, and the user may edit the file meanwhile.
RewriteFailure ReplaceConfig(const std::string& configPath, const ConfigOnDisk& old, const std::string& bytes,
                             const ReadBackCheck& readsBack);
