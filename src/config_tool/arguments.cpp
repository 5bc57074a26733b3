/*
 * Reads the arguments once, left to right, filling ToolOptions until the first error. Afterwards
 * it checks that each option belongs to the chosen command. Every check runs only while no error
 * is set, so the first problem found is the one reported. Help returns at once with whatever was
 * set before it, but only if no earlier argument failed, since the loop stops at an error.
 */
#include "config_tool/arguments.h"

namespace {

// A command may be named once. A second one, even the same command, returns false so the caller
// sets an error.
bool SetCommand(ToolOptions& options, bool& named, ToolCommand command)
{
    if (named) return false;
    named = true;
    options.command = command;
    return true;
}

}  // namespace

ToolOptions ParseArguments(const std::vector<std::string>& args)
{
    ToolOptions options;
    bool commandNamed = false;
    // The loop stops at the first error, so later arguments are never looked at.
    for (std::size_t i = 0; i < args.size() && options.error.empty(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h" || arg == "/?") {
            options.command = ToolCommand::Help;
            return options;
        }
        if (arg == "check" || arg == "capture" || arg == "run") {
            const ToolCommand command = arg == "check"   ? ToolCommand::Check
                                        : arg == "run" ? ToolCommand::Run
                                                       : ToolCommand::Capture;
            if (!SetCommand(options, commandNamed, command)) options.error = "只能给一个命令：" + arg;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--public") {
            options.publicDesktop = true;
        } else if (arg == "--start-menu") {
            options.startMenu = true;
        } else if (arg == "--dry-run") {
            options.dryRun = true;
        } else if (arg == "--config") {
            // The next argument is taken as the path whatever it looks like: "--config --json"
            // sets the path to "--json".
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                options.error = "--config 后面要给出 config.ini 的路径";
            } else {
                options.configPath = args[++i];
            }
        } else {
            options.error = "不认识的参数：" + arg;
        }
    }
    // The command defaults to Check, so "--json" with no command passes as check with JSON lines.
    if (options.error.empty() && options.json && options.command != ToolCommand::Check &&
        options.command != ToolCommand::Run) {
        options.error = "--json 只用于 check 和 run";
    }
    // run starts the Restore.exe beside this program, which reads the
    // config.ini beside itself: another file would not be the one it reads.
    if (options.error.empty() && options.command == ToolCommand::Run && !options.configPath.empty()) {
        options.error = "run 用的是 RestoreConfig.exe 所在文件夹里的 Restore.exe 和 config.ini，"
                        "不能和 --config 一起用（Restore.exe 只读它旁边的 config.ini）";
    }
    // With no command named, this fails too, because the default is Check.
    if (options.error.empty() && options.publicDesktop && options.command != ToolCommand::Capture) {
        options.error = "--public 只用于 capture";
    }
    if (options.error.empty() && options.startMenu && options.command != ToolCommand::Capture) {
        options.error = "--start-menu 只用于 capture";
    }
    if (options.error.empty() && options.dryRun && options.command != ToolCommand::Capture) {
        options.error = "--dry-run 只用于 capture";
    }
    return options;
}
