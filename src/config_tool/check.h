// check: what Restore.exe would do with config.ini on this machine now.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "config_tool/section_check.h"

// Prints the report (text, or JSON lines with json) and returns the exit
// code. Reads only: no link, log, folder or file is written.
int RunCheck(const std::string& configPath, bool json);

// The pieces of check's report that run repeats, so that both tell a section
// alike.
namespace check_report {

// Fields to add to the JSON object of the section's place at that index,
// each starting with ", ".
using PlaceExtra = std::function<std::string(std::size_t placeIndex)>;

// The section's JSON object as check prints it (no line end).
std::string SectionJson(const SectionCheck& section, const PlaceExtra& extra);

// The fields of check's summary object, without its braces.
std::string SummaryJsonFields(const ConfigCheck& config);

const char* PlaceName(Place place);

// Why a place gets no link, for people.
std::string NoLinkText(const PlacePlan& place, const SectionCheck& section);
std::string WarningText(const Warning& warning);

// The candidates a section that finds nothing tried, one path a line.
void PrintTried(const SectionCheck& section);

// "（link, link）": the links a section that finds nothing would have had.
std::string LinkPathsText(const SectionCheck& section);

// The file, its encoding and the file's warnings, as check's text begins.
void PrintFileHeading(const ConfigCheck& config);

// A config.ini that cannot be read, told as check tells it -> the exit code.
int ReportUnreadable(const std::string& configPath, ConfigAccess access, bool json);

// A folder Restore.exe cannot write its log into, as a file warning.
void WarnWhenLogCannotBeWritten(ConfigCheck& config);

}  // namespace check_report
