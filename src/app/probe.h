// Finds one candidate target on the machine's fixed drives for the job,
// logging what it finds.
#pragma once

#include <string>

#include "rules/candidate.h"

// Tries candidatePath on every fixed drive in letter order, the drive's letter
// and colon in place of the path's first two bytes. At the first drive where
// the target exists it logs the icon choice in three lines ("cIco old",
// "cIco new", "tPath"), and no more drives are tried.
CandidateFinding ProbeCandidate(const std::string& candidatePath, const std::string& iconPath);
