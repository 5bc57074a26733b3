// What check concludes from the sections as planned, across sections and
// from their warnings: no Windows call beyond the file-name comparison.
#include "config_tool/report_encoding.h"
#include "config_tool/section_check.h"

bool ChangesWhereLinkGoes(const Warning& warning)
{
    return warning.code == WarningCode::UnknownPlace || warning.code == WarningCode::StartMenuFolder ||
           warning.code == WarningCode::StartMenuStartup;
}

const ReplacedPlace* SectionCheck::ReplacedAt(std::size_t place) const
{
    for (const ReplacedPlace& replacedPlace : replaced) {
        if (replacedPlace.place == place) return &replacedPlace;
    }
    return nullptr;
}

bool SectionCheck::LinkGoesElsewhere() const
{
    if (plan.Found() == nullptr) return false;
    for (const Warning& warning : warnings) {
        if (ChangesWhereLinkGoes(warning)) return true;
    }
    return false;
}

namespace {

struct WrittenLink {
    std::size_t section;
    std::size_t place;
    const PlacePlan* plan;
};

// Every link the sections make, in the order Restore.exe writes them.
std::vector<WrittenLink> LinksInWritingOrder(const std::vector<SectionCheck>& sections)
{
    std::vector<WrittenLink> links;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const std::vector<PlacePlan>& places = sections[s].plan.places;
        for (std::size_t p = 0; p < places.size(); ++p) {
            if (places[p].MakesLink()) links.push_back({s, p, &places[p]});
        }
    }
    return links;
}

}  // namespace

void MarkReplacedPlaces(std::vector<SectionCheck>& sections)
{
    const std::vector<WrittenLink> links = LinksInWritingOrder(sections);
    for (std::size_t i = 0; i < links.size(); ++i) {
        // The last writer of the same file is the one whose link stays.
        const WrittenLink* last = nullptr;
        for (std::size_t j = i + 1; j < links.size(); ++j) {
            if (SameFileName(links[i].plan->linkPath, links[j].plan->linkPath)) last = &links[j];
        }
        if (last == nullptr) continue;
        ReplacedPlace replaced;
        replaced.place = links[i].place;
        replaced.by = sections[last->section].section;
        replaced.bySameSection = last->section == links[i].section;
        replaced.byPlace = last->plan->place;
        sections[links[i].section].replaced.push_back(std::move(replaced));
    }
}
