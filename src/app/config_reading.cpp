#include "app/config_reading.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "app/profile_text.h"

TextArray ReadSectionNames(const std::string& file)
{
    std::vector<char> buffer(kSectionListBytes, '\0');
    const DWORD length =
        ::GetPrivateProfileSectionNamesA(buffer.data(), kSectionListBytes, file.c_str());
    std::vector<std::string> names = SplitNulList(buffer.data(), length == 0 ? 0 : buffer.size());
    if (length == kSectionListBytes - 2) names = DropCutName(std::move(names), buffer.size());
    return TextArray(std::move(names));
}

std::string ReadValue(const std::string& file, const std::string& section, const std::string& key)
{
    const std::string fileText(SkipLeadingBlanks(file));
    const std::string sectionText(SkipLeadingBlanks(section));
    const std::string keyText(SkipLeadingBlanks(key));
    if (fileText.empty() || sectionText.empty() || keyText.empty()) return {};
    std::vector<char> buffer(kValueBytes, '\0');
    const DWORD length = ::GetPrivateProfileStringA(sectionText.c_str(), keyText.c_str(), "",
                                                    buffer.data(), kValueBytes, fileText.c_str());
    return std::string(buffer.data(), length);
}

ShortcutEntry ReadShortcutEntry(const std::string& file, const std::string& section)
{
    ShortcutEntry entry;
    entry.Name = ReadValue(file, section, "名称");
    entry.Path = ReadValue(file, section, "路径");
    entry.PathIcon = ReadValue(file, section, "路径图标");
    entry.PathAlt2 = ReadValue(file, section, "路径备用2");
    entry.PathAlt2Icon = ReadValue(file, section, "路径备用2图标");
    entry.PathAlt3 = ReadValue(file, section, "路径备用3");
    entry.PathAlt3Icon = ReadValue(file, section, "路径备用3图标");
    entry.Arguments = ReadValue(file, section, "参数");
    return entry;
}
