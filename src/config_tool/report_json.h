// The JSON that check's and run's reports are made of: the codes, each
// section's object and the summary's fields. Texts go in as ANSI and come
// out as UTF-8. Each routine returns JSON and prints nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "config_tool/run.h"
#include "config_tool/section_check.h"

// The codes: short, stable, for programs.
const char* PlaceCode(Place place);
const char* EncodingCode(ConfigEncoding encoding);
const char* OutcomeCode(Outcome outcome);
const char* WarningJsonCode(WarningCode code);
const char* RefusalCode(LinkRefusal refusal);
// Why a place gets no link: the place's own reasons, else the writer's.
const char* ReasonCode(const PlacePlan& place);
const char* WriterCode(ShortcutWriterKind writer);
const char* AccessErrorCode(ConfigAccess access);
const char* NotMadeCode(NotMadeReason reason);

// An ANSI text as a JSON string.
std::string JsonText(const std::string& ansi);

// Fields to add to the JSON object of the section's place at that index,
// each starting with ", ".
using PlaceExtra = std::function<std::string(std::size_t placeIndex)>;

// The section's object (no line end); `extra` may be empty; `sectionExtra`
// (fields, each starting with ", ") closes the object.
std::string SectionJson(const SectionCheck& section, const PlaceExtra& extra,
                        const std::string& sectionExtra = {});

// The fields of check's summary object, without its braces.
std::string CheckSummaryJsonFields(const CheckReport& report);

// {"error": ..., "config": ...}: a config.ini that cannot be read.
std::string AccessErrorJson(const CheckReport& report);

// What run adds to a place's object.
std::string RunPlaceJsonFields(const PlaceResult& result);

// What run adds to a section's object: `placed_elsewhere_by`, the codes of
// the warnings that sent a found section's link elsewhere; "" when none did.
std::string RunSectionJsonFields(const SectionCheck& section);

// run's summary object: check's fields, then what came back.
std::string RunSummaryJson(const RunReport& report);

// {"error": ..., "restore": ...}: why Restore.exe could not tell, or the
// config.ini that cannot be read as check tells it; "" for a run that ended.
std::string RunErrorJson(const RunReport& report);
