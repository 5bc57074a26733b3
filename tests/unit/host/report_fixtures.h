// Hand-built check results for the report tests: sections as CheckConfig
// would leave them, without a machine to look at.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "config_tool/section_check.h"

namespace report_fixtures {

inline constexpr char kTool[] = "E:\\Apps\\tool.exe";
inline constexpr char kLink[] = "C:\\Desk\\Tool.lnk";

// UTF-8 text from a u8 literal (the narrow literals of the tests are
// code page 936, as the program's are).
inline std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

inline PlacePlan PlaceAt(Place where, std::string link, PlaceOutcome outcome,
                         LinkRefusal refusal = LinkRefusal::None)
{
    PlacePlan place;
    place.place = where;
    place.linkPath = std::move(link);
    place.outcome = outcome;
    place.refusal = refusal;
    return place;
}

// A section whose first candidate is found on every drive's first try.
inline SectionCheck FoundSection(std::string header, std::string name, std::string target,
                                 std::vector<PlacePlan> places)
{
    SectionCheck section;
    section.section = std::move(header);
    section.entry.Name = std::move(name);
    section.entry.Path = target;
    CandidateTry candidate;
    candidate.number = 1;
    candidate.path = target;
    candidate.finding.found = true;
    candidate.finding.tried = {target};
    candidate.finding.targetPath = target;
    section.plan.candidates = {candidate};
    section.plan.shortcut.targetPath = target;
    section.plan.shortcut.workingDirectory = target.substr(0, target.find_last_of('\\') + 1);
    section.outcome = Outcome::NoLink;
    for (PlacePlan& place : places) {
        place.writer = section.plan.shortcut;
        place.writer.linkPath = place.linkPath;
        if (place.MakesLink()) section.outcome = Outcome::Link;
    }
    section.plan.places = std::move(places);
    return section;
}

// A section none of whose candidates is found, each tried on C: and D:.
inline SectionCheck UnfoundSection(std::string header, std::vector<std::string> candidates,
                                   std::vector<PlacePlan> places)
{
    SectionCheck section;
    section.section = std::move(header);
    section.entry.Name = section.section;
    int number = 0;
    for (const std::string& path : candidates) {
        CandidateTry candidate;
        candidate.number = ++number;
        candidate.path = path;
        candidate.namesNothing = path.size() <= 2;
        if (!candidate.namesNothing) candidate.finding.tried = {"C:" + path.substr(2), "D:" + path.substr(2)};
        section.plan.candidates.push_back(candidate);
    }
    section.plan.places = std::move(places);
    section.outcome = Outcome::NotFound;
    return section;
}

}  // namespace report_fixtures
