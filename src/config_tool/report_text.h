// The texts for people that check's and run's reports are made of, in the
// code page. Each routine returns text and prints nothing, so that the
// commands and a window tell a section alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config_tool/run.h"
#include "config_tool/section_check.h"

// 桌面, 开始菜单, 启动文件夹: where a link goes.
const char* PlaceName(Place place);
// The place's folder, as the system reports it to the user.
const char* FolderName(Place place);
const char* EncodingText(ConfigEncoding encoding);

// The key of a candidate: 路径, 路径备用2, 路径备用3.
const char* CandidateKey(const CandidateTry& candidate);

// Why a place of the section gets no link.
std::string NoLinkText(const PlacePlan& place, const SectionCheck& section);
std::string WarningText(const Warning& warning);

// "被后面的 [节] 替换": who writes a replaced place's link again (or a later
// place of the same section).
std::string ReplacedText(const ReplacedPlace& replaced);

// Why run tells a section as not restored as written: its warnings sent a
// link elsewhere.
std::string ElsewhereText();

// The icon the found candidate's links get, or why they get none.
// One line for each path of 参数 that follows the target to its drive.
std::vector<std::string> MovedArgumentLines(const SectionPlan& plan);

std::string IconText(const CandidateTry& found);

// Why config.ini cannot be read; `similar` names files beside a missing one.
std::string AccessErrorText(const std::string& configPath, ConfigAccess access,
                            const std::vector<std::string>& similar);

// The file, its encoding and the file's warnings, as check's and run's
// text begin, an empty line last.
std::vector<std::string> FileHeadingLines(const ConfigCheck& config);

// The candidates a section that finds nothing tried, indented, one path a line.
std::vector<std::string> TriedLines(const SectionCheck& section);

// "（link、link）": the links a section that finds nothing would have had;
// "" when no place has a folder.
std::string LinkPathsText(const SectionCheck& section);

// Which object will write the links: a second line warns of the fallback,
// which still makes them.
std::vector<std::string> WriterLines(ShortcutWriterKind writer);

// Why a predicted link did not come back from the run.
std::string NotMadeText(const PlacePlan& place, const PlaceResult& result);

// The words a place's link is told in once a run is over, by run's report
// and by the window's list.
inline constexpr char kRestoredWord[] = "已恢复";
inline constexpr char kNotMadeWord[] = "没能建立";

// One section of check's text report: its places (windowsReads false: as
// this machine reads a file Restore.exe on Windows cannot), what was found,
// or every candidate tried, and its warnings; an empty line last.
std::vector<std::string> CheckSectionLines(const SectionCheck& section, bool windowsReads);

// Why a file of an encoding Restore.exe cannot read gets no link at all.
std::string EncodingUnreadText();

// The summary line of check's text report.
std::string CheckSummaryLine(const CheckTotals& totals, bool windowsReads);

// One section of run's text report, read back after the run; an empty
// line last.
std::vector<std::string> RunSectionLines(const SectionCheck& section, const SectionResult& result);

// The summary line of run's text report.
std::string RunSummaryLine(const RunTotals& totals, std::size_t sections);

// Restore.exe is not beside `program` (at `restorePath`), though `needing`
// (a command, or the program itself) must stand with it.
std::string RestoreMissingText(std::string_view program, std::string_view needing, const std::string& restorePath);

// Why Restore.exe could not tell (every end but Ended), or its fault (Ended
// with an exit code other than 0); "" when it ended well.
std::string RunTroubleText(const RunReport& report);
