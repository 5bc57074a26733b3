#include "config_tool/run.h"

#include <windows.h>

#include <string>
#include <vector>

#include "base/file_time.h"
#include "base/program_path.h"
#include "base/text_convert.h"
#include "base/win_handles.h"
#include "config_tool/desktop_links.h"
#include "config_tool/folder_access.h"
#include "diag/fault_report.h"
#include "shell/set_aside_link.h"

namespace {

// FAT keeps a file's time of last write to two seconds, so there a link
// saved in the run's first moments may read back as up to two seconds
// before it. Other file systems keep it far finer: no slack, so a link
// written just before the run is never taken for one of it.
constexpr ULONGLONG kFatSlack = 2ULL * 10'000'000ULL;   // in 100 ns units

// The wait is sliced so that a stop request is answered within a tenth of a
// second; progress is still told once a second.
constexpr DWORD kSliceMs = 100;
constexpr int kSlicesPerSecond = 10;

ULONGLONG TimeSlackFor(const std::wstring& path)
{
    wchar_t volume[MAX_PATH + 1] = {};
    wchar_t fileSystem[MAX_PATH + 1] = {};
    if (!::GetVolumePathNameW(path.c_str(), volume, MAX_PATH + 1) ||
        !::GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, nullptr, fileSystem,
                                 MAX_PATH + 1)) {
        return kFatSlack;   // not known: the coarsest a local disk keeps
    }
    return std::wstring(fileSystem).rfind(L"FAT", 0) == 0 ? kFatSlack : 0;
}


void Tell(const RunProgressCallback& progress, RunStage stage, unsigned long secondsWaited)
{
    if (progress) progress({stage, secondsWaited});
}

enum class Waited { Ended, StillRunning, Stopped };

// One second of waiting for the process, cut short by its end or a stop.
Waited WaitOneSecond(HANDLE process, const StopRequest& stop)
{
    for (int slice = 0; slice < kSlicesPerSecond; ++slice) {
        if (stop.Requested()) return Waited::Stopped;
        if (::WaitForSingleObject(process, kSliceMs) != WAIT_TIMEOUT) return Waited::Ended;
    }
    return Waited::StillRunning;
}

std::wstring Upper(std::wstring text)
{
    if (!text.empty()) ::CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::wstring WithoutTrailingBackslash(std::wstring path)
{
    // A drive's root keeps its backslash: "E:\" is not "E:".
    if (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

// Windows paths are the same whatever the letter case; a working folder
// with or without its last backslash is the same folder.
bool SamePath(const std::string& predicted, const std::wstring& readBack)
{
    return Upper(WithoutTrailingBackslash(TextToWide(predicted))) ==
           Upper(WithoutTrailingBackslash(readBack));
}

// Whether another program holds the file so that it can be neither replaced
// nor moved aside: opening it to delete, sharing everything, is refused.
bool HeldByAnotherProgram(const std::wstring& path)
{
    UniqueHandle file(::CreateFileW(path.c_str(), DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return !file.IsValid() && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

std::vector<LinkField> FieldsThatDiffer(const PlacePlan& place, const LinkReadBack& link)
{
    std::vector<LinkField> differ;
    if (!SamePath(place.writer.targetPath, link.target)) differ.push_back(LinkField::Target);
    if (TextToWide(place.writer.arguments) != link.arguments) differ.push_back(LinkField::Arguments);
    if (!SamePath(place.writer.workingDirectory, link.workingDirectory)) {
        differ.push_back(LinkField::WorkingDirectory);
    }
    return differ;
}

LinkReadBack ReadLink(const std::wstring& path)
{
    const DesktopLink link = ReadLinkFile(path);
    return {link.loaded, link.target, link.arguments, link.workingDirectory, link.iconPath, link.iconIndex};
}

// The reason a predicted link is not there, as far as it can be told.
NotMadeReason WhyNotMade(const PlacePlan& place, const PlaceResult& result)
{
    if (result.exists && HeldByAnotherProgram(TextToWide(place.linkPath))) return NotMadeReason::Held;
    if (result.exists && InspectOldLink(place.linkPath) == OldLink::ReadOnly) {
        return NotMadeReason::OldLinkReadOnly;
    }
    if (result.exists && result.writtenThisRun) return NotMadeReason::ReadBackDiffers;
    const std::string folder = place.linkPath.substr(0, place.linkPath.find_last_of('\\') + 1);
    const DWORD folderAttributes = ::GetFileAttributesW(TextToWide(folder).c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return NotMadeReason::FolderMissing;
    }
    if (!CanMakeFilesIn(folder)) return NotMadeReason::FolderReadOnly;
    return NotMadeReason::Unknown;
}

// `replaced`: a later place writes the same link again, so what is read
// back is that one's.
PlaceResult ReadBackPlace(const PlacePlan& place, const RestoreRun& run, bool replaced)
{
    PlaceResult result;
    result.predicted = place.MakesLink();
    result.replaced = result.predicted && replaced;
    if (place.linkPath.empty()) return result;
    const std::wstring link = TextToWide(place.linkPath);
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    result.exists = ::GetFileAttributesExW(link.c_str(), GetFileExInfoStandard, &data) &&
                    !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (result.exists) {
        const ULONGLONG written = FileTimeTicks(data.ftLastWriteTime);
        const ULONGLONG slack = TimeSlackFor(link);
        result.writtenThisRun = written + slack >= run.timeBefore && written <= run.timeAfter + slack;
        result.readBack = ReadLink(link);
    }
    if (!result.predicted || result.replaced) return result;
    const bool comparable = result.writtenThisRun && result.readBack.loaded;
    const std::vector<LinkField> differing =
        comparable ? FieldsThatDiffer(place, result.readBack) : std::vector<LinkField>();
    result.made = comparable && differing.empty();
    if (result.made) return result;
    result.whyNot = WhyNotMade(place, result);
    if (result.whyNot == NotMadeReason::ReadBackDiffers) result.differing = differing;
    return result;
}

std::string ErrorLogOf(const std::string& restorePath)
{
    const ProgramPath restore = SplitProgramPath(restorePath);
    return ErrorLogPath(restore.runDirectory, restore.executableName);
}

bool IsFile(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

RestoreRun StartAndWait(const std::string& restorePath, unsigned long waitSeconds,
                        const RunProgressCallback& progress, const StopRequest& stop)
{
    RestoreRun run;
    const std::wstring exe = TextToWide(restorePath);
    const std::wstring folder = TextToWide(FolderToEnter(SplitProgramPath(restorePath).runDirectory));
    std::wstring commandLine = L"\"" + exe + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    run.timeBefore = NowTicks();
    if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.c_str(), &startup, &process)) {
        run.startError = ::GetLastError();
        return run;
    }
    const UniqueHandle thread(process.hThread);
    const UniqueHandle restore(process.hProcess);

    Tell(progress, RunStage::Started, 0);
    Waited waited = Waited::StillRunning;
    for (unsigned long seconds = 0; seconds < waitSeconds && waited == Waited::StillRunning;) {
        waited = WaitOneSecond(restore.Get(), stop);
        if (waited == Waited::StillRunning) Tell(progress, RunStage::StillRunning, ++seconds);
    }
    run.end = waited == Waited::Ended ? RunEnd::Ended
              : waited == Waited::Stopped ? RunEnd::Stopped
                                          : RunEnd::TimedOut;
    Tell(progress, run.end == RunEnd::Ended ? RunStage::Ended : RunStage::NoLongerWaiting, 0);
    run.timeAfter = NowTicks();
    DWORD exitCode = 0;
    if (run.end == RunEnd::Ended && !::GetExitCodeProcess(restore.Get(), &exitCode)) exitCode = 1;
    run.exitCode = static_cast<std::int32_t>(exitCode);
    return run;
}

std::vector<SectionResult> ReadBack(const ConfigCheck& prediction, const RestoreRun& run,
                                    const WorkProgress& progress)
{
    std::vector<SectionResult> results;
    const int total = static_cast<int>(prediction.sections.size());
    for (const SectionCheck& section : prediction.sections) {
        SectionResult result;
        for (std::size_t i = 0; i < section.plan.places.size(); ++i) {
            const bool replaced = section.ReplacedAt(i) != nullptr;
            result.places.push_back(ReadBackPlace(section.plan.places[i], run, replaced));
        }
        results.push_back(std::move(result));
        if (progress) progress(static_cast<int>(results.size()), total);
    }
    return results;
}

RunReport MakeRunReport(const std::string& restorePath, const std::string& configPath,
                        std::optional<unsigned long> waitSeconds, const RunWatch& watch)
{
    RunReport report;
    report.restorePath = restorePath;
    report.errorLogPath = ErrorLogOf(restorePath);
    report.waitSeconds = waitSeconds.value_or(kRestoreWaitSeconds);
    if (!IsFile(restorePath)) {
        report.run.end = RunEnd::RestoreMissing;
        return report;
    }
    // The plan is made before the run: the old links as they stand decide it.
    report.prediction = MakeCheckReport(configPath, watch.checked);
    if (report.prediction.access != ConfigAccess::Readable) {
        report.run.end = RunEnd::ConfigUnreadable;
        return report;
    }
    report.waitSeconds = waitSeconds.value_or(RestoreWaitSeconds(report.prediction.config.sections.size()));
    if (watch.predicted) watch.predicted(report.prediction);

    const StopRequest never;
    report.run =
        StartAndWait(restorePath, report.waitSeconds, watch.progress, watch.stop ? *watch.stop : never);
    if (report.run.end != RunEnd::Ended) return report;
    report.sections = ReadBack(report.prediction.config, report.run, watch.readBack);
    report.totals = CountRun(report.prediction.config, report.sections);
    return report;
}
