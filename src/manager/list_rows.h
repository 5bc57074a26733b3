// What the manager's window shows of a report, decided apart from the
// window: the list's rows with their 状态 words, the notes below the list,
// each section's details and the status line. Every reason is one of the
// reports' own texts (config_tool/report_text.h); nothing here draws.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "config_tool/check.h"
#include "config_tool/run.h"

// The 状态 words. Before a restore they tell check's outcome, after one
// run's (report_text.h holds run's own two).
inline constexpr char kWillMakeWord[] = "会建立";
inline constexpr char kNotFoundWord[] = "没找到";
inline constexpr char kWillNotMakeWord[] = "不会建立";

inline constexpr char kManagerName[] = "RestoreManager.exe";

// One row of the list: a place of a section, or a section found nowhere.
struct ListRow {
    std::size_t section = 0;   // index into the report's sections
    std::string name;          // 名称: the link's name
    std::string place;         // 位置
    std::string status;        // 状态: a word, then the short reason when there is one
    std::string program;       // 程序: the target found; "" when none is
    std::string link;          // 快捷方式: the link's path (every place's, for one found nowhere)
};

// A report as the window shows it.
struct ReportView {
    std::vector<ListRow> rows;
    std::vector<std::string> notes;                  // warnings and hints for the panel below
    std::vector<std::vector<std::string>> details;   // per section: its lines of the text report
    std::string configLine;                          // config.ini's path and encoding
    std::string summary;                             // the report's summary line
    std::string problem;   // why there is nothing to show (config.ini unreadable,
                           // Restore.exe did not run through), or ""
};

ReportView ViewOfCheck(const CheckReport& report);
ReportView ViewOfRun(const RunReport& report);
