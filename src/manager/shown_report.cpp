/*
 * Builds the Shown the window draws from a check or a run report: the rows, the sections that
 * editing needs, and small icons for the programs. Icons are looked up once per distinct program.
 * Programs and icons are pushed in pairs, so their indexes match. StampOf gives a file's size and
 * last-write time, so a reported change that alters neither can be told apart.
 */
#include "manager/shown_report.h"

#include <windows.h>
#include <shellapi.h>

#include <map>
#include <optional>

#include "base/file_time.h"
#include "manager/window_text.h"

namespace {

// The small icon of each program found, looked up once per program.
void AddIcons(Shown& shown)
{
    // A program is marked as seen before its lookup, so a program whose lookup fails is not asked
    // for again.
    std::map<std::string, bool> seen;
    for (const ListRow& row : shown.view.rows) {
        if (row.program.empty() || seen[row.program]) continue;
        seen[row.program] = true;
        SHFILEINFOW info = {};
        // A failed lookup or a null icon leaves the program out of both lists, so its rows draw no
        // image.
        if (::SHGetFileInfoW(Wide(row.program).c_str(), 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON) &&
            info.hIcon != nullptr) {
            shown.programs.push_back(row.program);
            shown.icons.emplace_back(info.hIcon);
        }
    }
}

std::vector<ConfigSection> SectionsOf(const CheckReport& report)
{
    std::vector<ConfigSection> sections;
    for (const SectionCheck& section : report.config.sections) sections.push_back({section.section, section.entry});
    return sections;
}

}  // namespace

std::unique_ptr<Shown> ShownCheck(const std::string& configPath, const WorkProgress& progress)
{
    return ShownOf(MakeCheckReport(configPath, progress));
}

std::unique_ptr<Shown> ShownOf(const CheckReport& report)
{
    auto shown = std::make_unique<Shown>();
    shown->view = ViewOfCheck(report);
    shown->sections = SectionsOf(report);
    AddIcons(*shown);
    return shown;
}

std::unique_ptr<Shown> ShownRun(const std::string& restorePath, const std::string& configPath,
                                const RunWatch& watch)
{
    auto shown = std::make_unique<Shown>();
    const RunReport report = MakeRunReport(restorePath, configPath, std::nullopt, watch);
    shown->view = ViewOfRun(report);
    // A run's sections come from the check report it holds as its prediction.
    shown->sections = SectionsOf(report.prediction);
    shown->restored = true;
    AddIcons(*shown);
    return shown;
}

FileStamp StampOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    FileStamp stamp;
    // A missing or unreadable file gives the default stamp, not existing with zero size and time,
    // so two such stamps compare equal.
    if (!::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return stamp;
    stamp.exists = true;
    // The two 32-bit halves are joined: high 1 and low 5 make 4294967301.
    stamp.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    stamp.written = FileTimeTicks(data.ftLastWriteTime);
    return stamp;
}
