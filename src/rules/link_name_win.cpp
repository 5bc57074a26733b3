// The parts of the link-name rule that split a name as the shell does.
#include "rules/link_name.h"

#include "base/shell_path.h"
#include "base/text.h"

std::string FileNameWithoutExtension(const std::string& path)
{
    const std::string fileName = ShellFileName(path);
    if (text::EndsWithCharacter(fileName, '\\')) return {};
    return fileName.substr(0, fileName.size() - FileExtension(fileName).size());
}

std::string LinkPathIn(const std::string& folder, const std::string& shortcutName)
{
    // Read below the folder, the name always loses its extension and any
    // folder of its own, as the job has always formed it.
    return folder + WithLinkExtension(FileNameWithoutExtension(folder + shortcutName));
}
