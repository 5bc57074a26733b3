// RestoreConfig.exe: shows what Restore.exe would do with its config.ini,
// and writes config.ini from the shortcuts already on the desktop.
#include <windows.h>

#include <string>
#include <vector>

#include "base/fault.h"
#include "base/platform_win.h"
#include "base/process_state.h"
#include "base/program_path.h"
#include "base/system_folder.h"
#include "base/text_convert.h"
#include "config_tool/arguments.h"
#include "config_tool/capture.h"
#include "config_tool/check.h"
#include "config_tool/console.h"
#include "config_tool/run.h"
#include "rules/config_reading.h"

namespace {

constexpr char kHelp[] =
    "RestoreConfig.exe：查看 Restore.exe 会怎样处理 config.ini，或者把桌面上已有的快捷方式写进 config.ini。\r\n"
    "\r\n"
    "用法：\r\n"
    "  RestoreConfig.exe [check] [--json] [--config 路径]\r\n"
    "      逐节说明 Restore.exe 在这台电脑上现在会做什么（找到哪个路径、在桌面、开始菜单、\r\n"
    "      启动文件夹建哪个快捷方式、为什么不建），并指出 config.ini 里的常见错误。\r\n"
    "      不建快捷方式和文件夹，不写任何文件。\r\n"
    "      --json：每节一行 JSON（UTF-8），最后一行是汇总。\r\n"
    "  RestoreConfig.exe capture [--public] [--start-menu] [--dry-run] [--config 路径]\r\n"
    "      读取当前用户桌面上的快捷方式，为 config.ini 还没有的每一个追加一节；\r\n"
    "      已经有的节建出的快捷方式和现在的不一样时，改成现在的样子（原文件存为 config.ini.bak）。\r\n"
    "      --public：也读取所有用户的公共桌面。\r\n"
    "      --start-menu：也读取当前用户的开始菜单和启动文件夹（已安装程序的快捷方式除外），\r\n"
    "      每节用“位置”写明放在哪里。\r\n"
    "      --dry-run：只说会添加和更新什么，不写任何文件。\r\n"
    "  RestoreConfig.exe run [--json]\r\n"
    "      运行本程序旁边的 Restore.exe（用它旁边的 config.ini），等它结束（最多 180 秒），\r\n"
    "      再逐节逐个位置读回快捷方式：已恢复、没找到（试过哪些路径）、没能建立（和原因）。\r\n"
    "      --json：每节一行 JSON（UTF-8），最后一行是汇总。\r\n"
    "  RestoreConfig.exe --help\r\n"
    "      显示这段说明。\r\n"
    "\r\n"
    "不给命令时就是 check。--config 指定另一个 config.ini（默认是本程序旁边的 config.ini），\r\n"
    "检查时把它当作放在 Restore.exe 旁边。\r\n"
    "\r\n"
    "退出码：0 一切正常；1 做完了，但有需要注意的地方；2 没能完成（没有或读不了 config.ini、\r\n"
    "config.ini 写不进去、参数不对）。\r\n"
    "run 的退出码：0 预计的快捷方式都建好了；1 Restore.exe 运行了，但有的节没有快捷方式；\r\n"
    "2 运行不了 Restore.exe，或者它出了故障（这时会说出它的错误日志在哪里）。\r\n";

// A fault is told on the error stream; the checker writes no file, so no
// error log either.
int PrintFault(int, const char* faultText)
{
    PrintError(faultText != nullptr ? faultText : "运行时错误");
    return 1;
}

// A path past MAX_PATH is kept whole, so that it can be told too long
// rather than taken for another.
std::string FullPath(const std::string& path)
{
    const DWORD needed = ::GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::string buffer(needed, '\0');
    const DWORD length = ::GetFullPathNameA(path.c_str(), needed, buffer.data(), nullptr);
    if (length == 0 || length >= needed) return path;
    buffer.resize(length);
    return buffer;
}

// This program's folder. The recorded path is cut at MAX_PATH, as
// Restore.exe's own is; the whole one is asked for here, so that a folder
// too deep is told as such and not as a config.ini that is missing.
std::string OwnFolder()
{
    std::wstring module(32768, L'\0');
    const DWORD length =
        ::GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
    if (length == 0 || length < MAX_PATH || length >= module.size()) {
        return CurrentProgramPath().runDirectory;
    }
    module.resize(length);
    return SplitProgramPath(WideToText(module.c_str())).runDirectory;
}

// config.ini as Restore.exe would find it: beside this program, or the one
// named, taken as if Restore.exe stood beside it.
std::string ChooseConfigPath(const ToolOptions& options, const std::string& ownFolder)
{
    if (!options.configPath.empty()) return FullPath(options.configPath);
    return ConfigPathIn(ownFolder);
}

int Run(const ToolOptions& options)
{
    if (!options.error.empty()) {
        PrintError(options.error);
        PrintError("RestoreConfig.exe --help 列出命令。");
        return kExitFailed;
    }
    if (options.command == ToolCommand::Help) {
        Print(kHelp);
        return kExitClean;
    }
    const std::string ownFolder = OwnFolder();
    const std::string configPath = ChooseConfigPath(options, ownFolder);
    if (options.command == ToolCommand::Run) {
        return RunRestore(ownFolder + "\\Restore.exe", configPath, options.json);
    }
    if (options.command == ToolCommand::Capture) {
        return RunCapture(configPath, {options.publicDesktop, options.startMenu, options.dryRun});
    }
    return RunCheck(configPath, options.json);
}

}  // namespace

int main(int argc, char** argv)
{
    NarrowDllSearch();
    RecordProgramPath();
    InitTextCodePage();
    SetRuntimeErrorHandler(PrintFault);
    const int code = Run(ParseArguments(std::vector<std::string>(argv + 1, argv + argc)));
    WaitForEnterIfOwnConsole();
    return code;
}
