/*
 * Runs capture in stages. PrepareCapture reads config.ini and the shortcuts and builds a plan.
 * ApplyCapture writes the plan. RunCapture joins them to the console. The Capture keeps
 * config.ini's bytes and encoding as first read, and ApplyCapture edits those bytes rather than
 * reading the file again. It then hands the result to ReplaceConfig with a check that the written
 * file reads back as planned.
 */
#include "config_tool/capture.h"

#include <optional>
#include <vector>

#include "config_tool/arguments.h"
#include "config_tool/capture_print.h"
#include "config_tool/capture_reading.h"
#include "config_tool/console.h"

Capture PrepareCapture(const std::string& configPath, const CaptureOptions& options)
{
    return PrepareCaptureOf(configPath, ReadCaptureLinks(options.publicDesktop, options.startMenu),
                            options.startMenu);
}

Capture PrepareCaptureOf(const std::string& configPath, const FoundLinks& links, bool namePlaces)
{
    Capture capture;
    // A refusal returns before any section is read, leaving the plan empty.
    capture.refusal = OpenConfigForRewrite(configPath, capture.config);
    if (capture.refusal != ConfigRefusal::None) return capture;
    std::vector<ConfigSection> sections;
    // When config.ini is missing, planning runs against no sections, so every shortcut that is not
    // skipped becomes a new section.
    if (capture.config.exists) {
        std::optional<std::vector<ConfigSection>> read = ReadConfigSections(configPath, capture.config.encoding);
        if (!read) {
            capture.refusal = ConfigRefusal::NotReadAsRestore;
            return capture;
        }
        sections = std::move(*read);
    }
    const ShellCaptureMachine machine(configPath);
    capture.plan = PlanCapture(links, sections, machine, namePlaces);
    return capture;
}

RewriteFailure ApplyCapture(const std::string& configPath, const Capture& capture)
{
    const std::optional<std::string> bytes =
        EditConfig(capture.config.bytes, capture.config.encoding, EditsOf(capture.plan), SystemTextCodec());
    // Any failure of the edit is reported as a section not found.
    if (!bytes) return RewriteFailure::SectionNotFound;
    // Every value must come back through the program's own reading. A read
    // of config.ini that failed unseen (the profile routines answer a
    // failure as an empty file or value) shows here as a file that does not
    // add up.
    const ShellCaptureMachine machine(configPath);
    // Reads the file at the path it is given with the encoding config.ini had. It fails when the
    // read fails or the sections differ from the plan.
    auto readsBack = [&](const std::string& written) {
        const std::optional<std::vector<ConfigSection>> back = ReadConfigSections(written, capture.config.encoding);
        return back && ReadsBackAsPlanned(capture.plan, *back, machine);
    };
    return ReplaceConfig(configPath, capture.config, *bytes, readsBack);
}

int RunCapture(const std::string& configPath, const CaptureOptions& options)
{
    const Capture capture = PrepareCapture(configPath, options);
    if (capture.refusal != ConfigRefusal::None) {
        PrintError(RefusalLine(configPath, capture.refusal, capture.config.folder));
        return kExitFailed;
    }
    const CaptureTally tally = TallyOf(capture.plan);
    CaptureFacts facts;
    facts.dryRun = options.dryRun;
    facts.publicDesktop = options.publicDesktop;
    facts.fileExisted = capture.config.exists;
    facts.encoding = capture.config.encoding;
    // The file is written only when a section is added or updated and this is not a dry run. The
    // report prints either way.
    if (ChangesConfig(tally) && !options.dryRun) {
        const RewriteFailure failure = ApplyCapture(configPath, capture);
        if (failure != RewriteFailure::None) {
            PrintError(RewriteFailureLine(configPath, failure));
            return kExitFailed;
        }
        // A .bak is mentioned only when config.ini existed before, since only then was there an
        // earlier file to keep.
        facts.backedUp = capture.config.exists;
    }
    for (const std::string& line : CaptureReportLines(configPath, capture.plan, facts)) PrintLine(line);
    // Skipped links, internet shortcuts or warnings give the attention code even when the file was
    // written without trouble.
    return NeedsAttention(capture.plan, tally) ? kExitAttention : kExitClean;
}
