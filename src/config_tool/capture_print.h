// What capture tells people: its plan, or why config.ini stayed as it was,
// as lines of text in code page 936. Prints nothing itself.
#pragma once

#include <string>
#include <vector>

#include "config_tool/capture_plan.h"
#include "config_tool/config_rewrite.h"
#include "rules/config_encoding.h"

// How the capture went, beyond its plan.
struct CaptureFacts {
    bool dryRun = false;          // nothing was written; the lines say what would be
    bool publicDesktop = false;   // the all-users desktop was read
    bool fileExisted = false;     // config.ini was there before
    ConfigEncoding encoding = ConfigEncoding::Ansi;   // its encoding, when it was
    bool backedUp = false;        // the file as it was is config.ini.bak now
};

// The report: the file, each link's outcome with its changes and warnings,
// what was left unread, and the totals.
std::vector<std::string> CaptureReportLines(const std::string& configPath, const CapturePlan& plan,
                                            const CaptureFacts& facts);

std::string SkipReasonText(SkipReason reason, const std::string& detail);
std::string WarningText(const CaptureWarning& warning);
std::string ChangeText(const SectionChange& change);

// The line told on the error stream when config.ini stays as it was.
std::string RefusalLine(const std::string& configPath, ConfigRefusal refusal, const std::string& folder);
std::string RewriteFailureLine(const std::string& configPath, RewriteFailure failure);
