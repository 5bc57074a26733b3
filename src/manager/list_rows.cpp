/*
 * Turns a check or run report into the rows, notes, per-section details and status line the
 * manager's window shows. ViewOfCheck and ViewOfRun share the readable parts (the config line and
 * the notes) and differ in the function that gives each place's 状态. AddSectionRows makes one row
 * per place of a found section, one combined row for a section found nowhere, and one bare row for
 * a found section with no places. An unreadable config.ini or a missing Restore.exe yields a view
 * holding only its problem text.
 */
#include "manager/list_rows.h"

#include "config_tool/report_text.h"

namespace {

// Joins the non-empty parts with the Chinese list comma, skipping empties so no comma doubles:
// {"A", "", "B"} gives "A、B".
std::string Joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!text.empty()) text += "、";
        text += part;
    }
    return text;
}

// 开始菜单 shows the folder below Programs its link goes into.
std::string PlaceText(const PlacePlan& place)
{
    std::string text = PlaceName(place.place);
    // Only the Start menu names its subfolder, in full-width parentheses, and only when one is
    // planned.
    if (place.place == Place::StartMenu && !place.madeBelow.empty()) text += "（" + place.madeBelow + "）";
    return text;
}

std::string WithReason(const char* word, const std::string& reason)
{
    // An empty reason leaves the word alone; otherwise the word and the reason are joined by a
    // full-width colon.
    return reason.empty() ? std::string(word) : std::string(word) + "：" + reason;
}

ListRow RowOf(std::size_t index, const SectionCheck& section)
{
    ListRow row;
    row.section = index;
    row.name = section.entry.Name;
    // 程序 stays empty unless a target was found.
    if (section.plan.Found() != nullptr) row.program = section.plan.shortcut.targetPath;
    return row;
}

// A section that finds nothing: one row naming every place it would have had.
ListRow NotFoundRow(std::size_t index, const SectionCheck& section)
{
    ListRow row = RowOf(index, section);
    std::vector<std::string> places;
    std::vector<std::string> links;
    for (const PlacePlan& place : section.plan.places) {
        places.push_back(PlaceText(place));
        links.push_back(place.linkPath);
    }
    row.place = Joined(places);
    row.link = Joined(links);
    row.status = kNotFoundWord;
    return row;
}

std::string CheckStatus(const SectionCheck& section, std::size_t index, bool windowsReads)
{
    const PlacePlan& place = section.plan.places[index];
    // Reasons are tested in order: a place that makes no link, then an encoding Windows cannot
    // read, then a link that would replace another; only after all three is it a plain will-make.
    if (!place.MakesLink()) return WithReason(kWillNotMakeWord, NoLinkText(place, section));
    if (!windowsReads) return WithReason(kWillNotMakeWord, EncodingUnreadText());
    if (const ReplacedPlace* replaced = section.ReplacedAt(index)) {
        return std::string(kWillMakeWord) + "，但会" + ReplacedText(*replaced);
    }
    return kWillMakeWord;
}

std::string RunStatus(const SectionCheck& section, std::size_t index, const PlaceResult& result)
{
    const PlacePlan& place = section.plan.places[index];
    if (result.made) return kRestoredWord;
    // A replacement is told only when the run reports one and the prediction holds its details; a
    // place that was predicted but not made says not made, and anything else falls back to
    // will-not-make.
    if (const ReplacedPlace* replaced = section.ReplacedAt(index); result.replaced && replaced != nullptr) {
        return ReplacedText(*replaced);
    }
    if (result.predicted) return WithReason(kNotMadeWord, NotMadeText(place, result));
    return WithReason(kWillNotMakeWord, NoLinkText(place, section));
}

// Each place's row of a found section, its status told by `status(place)`.
template <class Status>
void AddSectionRows(std::vector<ListRow>& rows, std::size_t index, const SectionCheck& section,
                    Status status)
{
    // The not-found case comes first, so such a section gets a single row even when it lists
    // places.
    if (section.plan.Found() == nullptr) {
        rows.push_back(NotFoundRow(index, section));
        return;
    }
    if (section.plan.places.empty()) {
        ListRow row = RowOf(index, section);
        row.status = kWillNotMakeWord;
        rows.push_back(row);
        return;
    }
    for (std::size_t p = 0; p < section.plan.places.size(); ++p) {
        ListRow row = RowOf(index, section);
        row.place = PlaceText(section.plan.places[p]);
        row.link = section.plan.places[p].linkPath;
        row.status = status(p);
        rows.push_back(row);
    }
}

// The file's warnings, each section's (named by its header), and the
// writer's, in the order the text report tells them.
std::vector<std::string> NotesOf(const CheckReport& report)
{
    std::vector<std::string> notes;
    for (const Warning& warning : report.config.fileWarnings) notes.push_back("警告：" + WarningText(warning));
    for (const SectionCheck& section : report.config.sections) {
        for (const Warning& warning : section.warnings) {
            notes.push_back("[" + section.section + "] 警告：" + WarningText(warning));
        }
    }
    const std::vector<std::string> writer = WriterLines(report.writer);
    // Skips the writer's first line, so WriterLines must return at least one line.
    notes.insert(notes.end(), writer.begin() + 1, writer.end());
    return notes;
}

// The view's parts every readable report shares: config.ini's line and the notes.
ReportView ReadableView(const CheckReport& report)
{
    ReportView view;
    const std::vector<std::string> heading = FileHeadingLines(report.config);
    // Uses the first two heading lines, so FileHeadingLines must give at least two.
    view.configLine = heading[0] + "    " + heading[1];
    view.notes = NotesOf(report);
    return view;
}

ReportView UnreadableView(const CheckReport& report)
{
    ReportView view;
    view.problem = AccessErrorText(report.configPath, report.access, report.similarNames);
    return view;
}

}  // namespace

ReportView ViewOfCheck(const CheckReport& report)
{
    // Any access but Readable shows only the problem: no rows, notes or summary.
    if (report.access != ConfigAccess::Readable) return UnreadableView(report);
    ReportView view = ReadableView(report);
    const bool windowsReads = ProgramReads(report.config.encoding);
    const std::vector<SectionCheck>& sections = report.config.sections;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const SectionCheck& section = sections[s];
        AddSectionRows(view.rows, s, section,
                       [&](std::size_t p) { return CheckStatus(section, p, windowsReads); });
        // details is indexed by section number, in step with ListRow::section.
        view.details.push_back(CheckSectionLines(section, windowsReads));
    }
    view.summary = CheckSummaryLine(report.totals, windowsReads);
    return view;
}

ReportView ViewOfRun(const RunReport& report)
{
    if (report.run.end == RunEnd::RestoreMissing) {
        ReportView view;
        view.problem = RestoreMissingText(kManagerName, kManagerName, report.restorePath);
        return view;
    }
    if (report.run.end != RunEnd::Ended) {
        // Nothing was read back: the prediction stands, and why is told.
        ReportView view = ViewOfCheck(report.prediction);
        view.problem = RunTroubleText(report);
        return view;
    }
    ReportView view = ReadableView(report.prediction);
    const std::vector<SectionCheck>& sections = report.prediction.config.sections;
    // Walks only the sections that both the prediction and the result have; a place missing from
    // the result reads as will-not-make.
    for (std::size_t s = 0; s < report.sections.size() && s < sections.size(); ++s) {
        const SectionCheck& section = sections[s];
        const SectionResult& result = report.sections[s];
        AddSectionRows(view.rows, s, section, [&](std::size_t p) {
            return p < result.places.size() ? RunStatus(section, p, result.places[p])
                                            : std::string(kWillNotMakeWord);
        });
        view.details.push_back(RunSectionLines(section, result));
    }
    view.summary = RunSummaryLine(report.totals, report.sections.size());
    // A fault of Restore.exe is told even though it ended.
    view.problem = RunTroubleText(report);
    return view;
}
