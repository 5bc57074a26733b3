#include "base/shell_path.h"

#include "base/shell_routines.h"

std::string ShellFileName(const std::string& path)
{
    const char* name = bound::PathFindFileNameA(path.c_str());
    return name != nullptr ? name : "";
}

std::string FileExtension(const std::string& path)
{
    const char* extension = bound::PathFindExtensionA(path.c_str());
    return extension != nullptr ? extension : "";
}
