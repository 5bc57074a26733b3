/*
 * Applies one section edit to config.ini. It opens the file for rewriting, reads its sections,
 * builds the edited bytes, and uses Edited to predict what the sections should read as afterwards.
 * ReplaceConfig is handed a check that reads back what was written and compares it with that
 * prediction. A read-back that differs is not accepted. Each refusal or failure returns its reason
 * line; an empty string means the edit is done.
 */
#include "manager/section_edits.h"

#include <optional>
#include <vector>

#include "config_tool/capture_print.h"
#include "config_tool/capture_reading.h"
#include "config_tool/config_replace.h"

namespace {

// The sections `before` with the edit made, as the file must give them back.
std::vector<ConfigSection> Edited(std::vector<ConfigSection> sections, const SectionEdit& edit)
{
    // An added section goes after all others.
    if (edit.kind == SectionEditKind::Add) {
        sections.push_back(edit.section);
        return sections;
    }
    // Only the first section with the edit's name is changed or removed; when no section has that
    // name, the sections come back unchanged.
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        if (it->name != edit.section.name) continue;
        if (edit.kind == SectionEditKind::Delete) {
            // The break that follows keeps the loop from using the iterator that erase has just
            // invalidated.
            sections.erase(it);
        } else {
            it->values = edit.section.values;
        }
        break;
    }
    return sections;
}

bool SameSections(const std::vector<ConfigSection>& a, const std::vector<ConfigSection>& b)
{
    // Order counts: the same sections in another order are not the same.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || !(a[i].values == b[i].values)) return false;
    }
    return true;
}

}  // namespace

std::string ApplySectionEdit(const std::string& configPath, const SectionEdit& edit)
{
    ConfigOnDisk config;
    const ConfigRefusal refusal = OpenConfigForRewrite(configPath, config);
    if (refusal != ConfigRefusal::None) return RefusalLine(configPath, refusal, config.folder);
    const std::optional<std::vector<ConfigSection>> before = ReadConfigSections(configPath, config.encoding);
    if (!before) return RefusalLine(configPath, ConfigRefusal::NotReadAsRestore, config.folder);
    const std::optional<std::string> bytes = EditConfig(config.bytes, config.encoding, {edit}, SystemTextCodec());
    // EditConfig returning nothing is reported as the section not being found.
    if (!bytes) return RewriteFailureLine(configPath, RewriteFailure::SectionNotFound);
    const std::vector<ConfigSection> expected = Edited(*before, edit);
    // The prediction is built from what was read before, so any other difference in the written
    // file makes the check fail.
    auto readsBack = [&](const std::string& written) {
        const std::optional<std::vector<ConfigSection>> back = ReadConfigSections(written, config.encoding);
        return back && SameSections(*back, expected);
    };
    const RewriteFailure failure = ReplaceConfig(configPath, config, *bytes, readsBack);
    return failure == RewriteFailure::None ? std::string() : RewriteFailureLine(configPath, failure);
}
