#include "config_tool/run.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/com_text.h"
#include "base/program_path.h"
#include "base/win_handles.h"
#include "config_tool/arguments.h"
#include "config_tool/check.h"
#include "config_tool/console.h"
#include "config_tool/desktop_links.h"
#include "config_tool/folder_access.h"
#include "config_tool/json.h"
#include "config_tool/section_check.h"
#include "diag/fault_report.h"
#include "shell/set_aside_link.h"

namespace {

// FAT keeps a file's time of last write to two seconds, so there a link
// saved in the run's first moments may read back as up to two seconds
// before it. Other file systems keep it far finer: no slack, so a link
// written just before the run is never taken for one of it.
constexpr ULONGLONG kFatSlack = 2ULL * 10'000'000ULL;   // in 100 ns units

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

ULONGLONG Ticks(const FILETIME& time)
{
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

ULONGLONG Now()
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    return Ticks(now);
}

// What became of Restore.exe.
struct RestoreRun {
    bool started = false;
    DWORD startError = 0;
    bool ended = false;
    DWORD exitCode = 0;
    ULONGLONG begin = 0;   // taken before the start: a link written later is of this run
    ULONGLONG end = 0;
};

// Progress goes where it cannot spoil the report: the console for text,
// the error stream beside JSON lines.
void ShowProgress(bool json, std::string_view text)
{
    HANDLE out = ::GetStdHandle(json ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD written = 0;
    ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Starts the program by its full path, with no shell and no search, in its
// own folder, and waits for it, a dot a second, up to the bound.
RestoreRun StartAndWait(const std::string& restorePath, bool json, unsigned long waitSeconds)
{
    RestoreRun run;
    const std::wstring exe = TextToWide(restorePath);
    const std::wstring folder = TextToWide(FolderToEnter(SplitProgramPath(restorePath).runDirectory));
    std::wstring commandLine = L"\"" + exe + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    run.begin = Now();
    if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.c_str(), &startup, &process)) {
        run.startError = ::GetLastError();
        return run;
    }
    run.started = true;
    const UniqueHandle thread(process.hThread);
    const UniqueHandle restore(process.hProcess);

    ShowProgress(json, "正在运行 Restore.exe，请稍候");
    for (unsigned long waited = 0; waited < waitSeconds && !run.ended; ++waited) {
        run.ended = ::WaitForSingleObject(restore.Get(), 1000) != WAIT_TIMEOUT;
        if (!run.ended) ShowProgress(json, ".");
    }
    ShowProgress(json, run.ended ? "运行完了。\r\n\r\n" : "\r\n");
    run.end = Now();
    if (run.ended && !::GetExitCodeProcess(restore.Get(), &run.exitCode)) run.exitCode = 1;
    return run;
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

// What run found at one place.
struct PlaceResult {
    bool predicted = false;   // the plan hands this link to the writer
    bool exists = false;      // a file is at the link path
    DesktopLink readBack;     // when it exists
    bool writtenThisRun = false;
    bool made = false;
    std::string whyCode;      // predicted, not made
    std::string why;
};

std::string Utf8(const std::wstring& wide) { return WideToText(wide.c_str(), CP_UTF8); }
std::string Ansi(const std::wstring& wide) { return WideToText(wide.c_str()); }

// Whether another program holds the file so that it can be neither replaced
// nor moved aside: opening it to delete, sharing everything, is refused.
bool HeldByAnotherProgram(const std::wstring& path)
{
    UniqueHandle file(::CreateFileW(path.c_str(), DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return !file.IsValid() && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

std::string FieldsThatDiffer(const PlacePlan& place, const DesktopLink& link)
{
    std::string differ;
    const auto add = [&differ](const std::string& field, const std::string& wanted,
                               const std::wstring& got) {
        if (!differ.empty()) differ += "；";
        differ += field + "是“" + Ansi(got) + "”，预计“" + wanted + "”";
    };
    if (!SamePath(place.writer.targetPath, link.target)) add("目标", place.writer.targetPath, link.target);
    if (TextToWide(place.writer.arguments) != link.arguments) {
        add("参数", place.writer.arguments, link.arguments);
    }
    if (!SamePath(place.writer.workingDirectory, link.workingDirectory)) {
        add("起始位置", place.writer.workingDirectory, link.workingDirectory);
    }
    return differ;
}

// The reason a predicted link is not there, as far as it can be told.
void FindWhyNotMade(const PlacePlan& place, PlaceResult& result)
{
    const std::wstring link = TextToWide(place.linkPath);
    if (result.exists && HeldByAnotherProgram(link)) {
        result.whyCode = "held";
        result.why = "原来的快捷方式被别的程序占用着，替换不了";
        return;
    }
    if (result.exists && InspectOldLink(place.linkPath) == OldLink::ReadOnly) {
        result.whyCode = "old_link_read_only";
        result.why = "原来的快捷方式是只读的";
        return;
    }
    if (result.exists && result.writtenThisRun) {
        result.whyCode = "read_back_differs";
        result.why = result.readBack.loaded ? "建了，但读出来不对：" + FieldsThatDiffer(place, result.readBack)
                                            : "建了，但系统的快捷方式对象读不了它";
        return;
    }
    const std::string folder = place.linkPath.substr(0, place.linkPath.find_last_of('\\') + 1);
    const DWORD folderAttributes = ::GetFileAttributesW(TextToWide(folder).c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        result.whyCode = "folder_missing";
        result.why = "文件夹 " + folder + " 不存在";
        return;
    }
    if (!CanMakeFilesIn(folder)) {
        result.whyCode = "folder_read_only";
        result.why = "文件夹 " + folder + " 写不进去（只读，或者没有写入权限）";
        return;
    }
    result.whyCode = "unknown";
    result.why = "原因不明";
}

PlaceResult ReadBack(const PlacePlan& place, const RestoreRun& run)
{
    PlaceResult result;
    result.predicted = place.MakesLink();
    if (place.linkPath.empty()) return result;
    const std::wstring link = TextToWide(place.linkPath);
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    result.exists = ::GetFileAttributesExW(link.c_str(), GetFileExInfoStandard, &data) &&
                    !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (result.exists) {
        const ULONGLONG written = Ticks(data.ftLastWriteTime);
        const ULONGLONG slack = TimeSlackFor(link);
        result.writtenThisRun = written + slack >= run.begin && written <= run.end + slack;
        result.readBack = ReadLinkFile(link);
    }
    if (!result.predicted) return result;
    result.made = result.writtenThisRun && result.readBack.loaded &&
                  FieldsThatDiffer(place, result.readBack).empty();
    if (!result.made) FindWhyNotMade(place, result);
    return result;
}

struct SectionResult {
    const SectionCheck* section = nullptr;
    std::vector<PlaceResult> places;   // one per place of the plan

    bool AnyMade() const
    {
        for (const PlaceResult& place : places) {
            if (place.made) return true;
        }
        return false;
    }
};

struct RunTotals {
    int made = 0;
    int notMade = 0;
    int notFound = 0;
    int withoutLink = 0;   // sections that got no link at all
};

RunTotals Count(const std::vector<SectionResult>& results)
{
    RunTotals totals;
    for (const SectionResult& result : results) {
        if (result.section->outcome == Outcome::NotFound) ++totals.notFound;
        if (!result.AnyMade()) ++totals.withoutLink;
        for (const PlaceResult& place : result.places) {
            if (place.predicted) ++(place.made ? totals.made : totals.notMade);
        }
    }
    return totals;
}

// --- text ------------------------------------------------------------------

void PrintPlaceText(const SectionCheck& section, const PlacePlan& place, const PlaceResult& result)
{
    const std::string label = std::string("  ") + check_report::PlaceName(place.place) + "：";
    if (result.made) {
        PrintLine(label + "已恢复 " + place.linkPath);
    } else if (result.predicted) {
        PrintLine(label + "没能建立 " + place.linkPath + "：" + result.why);
    } else if (place.linkPath.empty()) {
        PrintLine(label + "不建快捷方式：" + check_report::NoLinkText(place, section));
    } else {
        PrintLine(label + "不建快捷方式 " + place.linkPath + "：" + check_report::NoLinkText(place, section));
    }
}

void PrintSectionText(const SectionResult& result)
{
    const SectionCheck& section = *result.section;
    PrintLine("[" + section.section + "]  名称：" + section.entry.Name);
    if (section.plan.Found() == nullptr) {
        PrintLine("  没找到目标，没有建快捷方式" + check_report::LinkPathsText(section) + "。");
        check_report::PrintTried(section);
    } else {
        for (std::size_t i = 0; i < result.places.size(); ++i) {
            PrintPlaceText(section, section.plan.places[i], result.places[i]);
        }
        PrintLine("  目标：" + section.plan.shortcut.targetPath);
    }
    for (const Warning& warning : section.warnings) {
        PrintLine("  警告：" + check_report::WarningText(warning));
    }
    PrintLine();
}

void PrintSummaryText(const RunTotals& totals, std::size_t sections)
{
    PrintLine("合计：" + std::to_string(sections) + " 节，已恢复 " + std::to_string(totals.made) +
              " 个快捷方式，没能建立 " + std::to_string(totals.notMade) + " 个，" +
              std::to_string(totals.notFound) + " 节没找到目标，" +
              std::to_string(totals.withoutLink) + " 节一个快捷方式也没有。");
}

// --- JSON ------------------------------------------------------------------

std::string IconText(const DesktopLink& link)
{
    if (link.iconIndex == 0) return Utf8(link.iconPath);
    return Utf8(link.iconPath) + "," + std::to_string(link.iconIndex);
}

std::string PlaceJsonExtra(const PlaceResult& result)
{
    std::string json = std::string(", \"made\": ") + (result.made ? "true" : "false");
    if (result.predicted && !result.made) json += ", \"not_made_reason\": \"" + result.whyCode + "\"";
    if (!result.exists) return json;
    if (!result.readBack.loaded) return json + ", \"read_back\": null";
    const DesktopLink& link = result.readBack;
    json += ", \"read_back\": {\"target\": " + JsonString(Utf8(link.target));
    json += ", \"arguments\": " + JsonString(Utf8(link.arguments));
    json += ", \"workdir\": " + JsonString(Utf8(link.workingDirectory));
    json += ", \"icon\": " + JsonString(IconText(link)) + "}";
    return json;
}

void PrintSectionJson(const SectionResult& result)
{
    const auto extra = [&result](std::size_t i) { return PlaceJsonExtra(result.places[i]); };
    PrintUtf8(check_report::SectionJson(*result.section, extra) + "\n");
}

void PrintSummaryJson(const ConfigCheck& config, const RunTotals& totals, DWORD restoreExit)
{
    std::string line = "{\"summary\": {" + check_report::SummaryJsonFields(config);
    line += ", \"made\": " + std::to_string(totals.made);
    line += ", \"not_made\": " + std::to_string(totals.notMade);
    line += ", \"restore_exit\": " + std::to_string(static_cast<long>(restoreExit));
    PrintUtf8(line + "}}\n");
}

// --- when Restore.exe cannot tell --------------------------------------------

int ReportNotRun(const std::string& code, const std::string& restorePath, const std::string& text,
                 bool json)
{
    if (json) PrintUtf8("{\"error\": \"" + code + "\", \"restore\": " + JsonString(AnsiToUtf8(restorePath)) + "}\n");
    PrintError(text);
    return kExitFailed;
}

std::string ErrorLogOf(const std::string& restorePath)
{
    const ProgramPath restore = SplitProgramPath(restorePath);
    return ErrorLogPath(restore.runDirectory, restore.executableName);
}

}  // namespace

int RunRestore(const std::string& restorePath, const std::string& configPath, bool json,
               unsigned long waitSeconds)
{
    const DWORD attributes = ::GetFileAttributesA(restorePath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return ReportNotRun("restore_missing", restorePath,
                            "RestoreConfig.exe 旁边没有 Restore.exe（找的是 " + restorePath +
                                "）：run 要和 Restore.exe、config.ini 放在同一个文件夹里。",
                            json);
    }
    const ConfigAccess access = ConfigAccessOf(configPath);
    if (access != ConfigAccess::Readable) return check_report::ReportUnreadable(configPath, access, json);

    // The plan is made before the run: the old links as they stand decide it.
    ConfigCheck config = CheckConfig(configPath);
    check_report::WarnWhenLogCannotBeWritten(config);
    if (!json) check_report::PrintFileHeading(config);

    const RestoreRun run = StartAndWait(restorePath, json, waitSeconds);
    if (!run.started) {
        return ReportNotRun("restore_not_started", restorePath,
                            "启动不了 " + restorePath + "（错误 " + std::to_string(run.startError) + "）。",
                            json);
    }
    if (!run.ended) {
        return ReportNotRun("restore_timeout", restorePath,
                            "Restore.exe 运行了 " + std::to_string(waitSeconds) +
                                " 秒还没有结束，不再等它（它还在运行）。",
                            json);
    }

    std::vector<SectionResult> results;
    for (const SectionCheck& section : config.sections) {
        SectionResult result;
        result.section = &section;
        for (const PlacePlan& place : section.plan.places) result.places.push_back(ReadBack(place, run));
        results.push_back(std::move(result));
    }
    const RunTotals totals = Count(results);
    for (const SectionResult& result : results) json ? PrintSectionJson(result) : PrintSectionText(result);
    json ? PrintSummaryJson(config, totals, run.exitCode) : PrintSummaryText(totals, results.size());

    if (run.exitCode != 0) {
        PrintError("Restore.exe 出了故障（退出码 " + std::to_string(static_cast<long>(run.exitCode)) +
                   "），详情在它的错误日志 " + ErrorLogOf(restorePath) + " 里。");
        return kExitFailed;
    }
    return totals.notMade == 0 && totals.withoutLink == 0 ? kExitClean : kExitAttention;
}
