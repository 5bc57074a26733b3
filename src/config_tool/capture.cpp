#include "config_tool/capture.h"

#include "config_tool/arguments.h"
#include "config_tool/console.h"

int RunCapture(const std::string&, bool)
{
    PrintError("capture 还不能用");
    return kExitFailed;
}
