/*
 * Turns a 名称 into the name of the link file written for it, and back again. WithLinkExtension and
 * WithoutLinkExtension add and strip the suffix, and the checks measure a link path's last
 * component, or its place directly below a folder, against those rules.
 */
#include "rules/link_name.h"

#include "base/text.h"

namespace {

constexpr std::string_view kLinkExtension = ".lnk";

bool OnlyBlanksAndDots(std::string_view s)
{
    return s.find_first_not_of(" .") == std::string_view::npos;
}

bool HoldsPathSeparator(std::string_view fileName)
{
    return text::Contains(fileName, "\\") || text::Contains(fileName, "/") ||
           text::Contains(fileName, ":");
}

}  // namespace

std::string WithLinkExtension(std::string name)
{
    if (!text::Contains(name, kLinkExtension, text::Case::IgnoreAscii)) name += kLinkExtension;
    return name;
}

std::string WithoutLinkExtension(std::string fileName)
{
    if (text::EndsWithIgnoringAsciiCase(fileName, kLinkExtension)) {
        fileName.resize(fileName.size() - kLinkExtension.size());
    }
    return fileName;
}

std::string LinkFileNameOf(std::string_view linkPath)
{
    const std::size_t slash = text::FindLast(linkPath, '\\');
    return std::string(slash == std::string_view::npos ? linkPath : linkPath.substr(slash + 1));
}

bool LinkKeepsName(std::string_view name, std::string_view linkPath)
{
    std::string wanted(name);
    if (!text::EndsWithIgnoringAsciiCase(name, kLinkExtension)) wanted += kLinkExtension;
    return text::EqualIgnoringAsciiCase(LinkFileNameOf(linkPath), wanted);
}

bool LinkStaysInFolder(std::string_view folder, std::string_view linkPath)
{
    // The folder prefix is matched byte for byte, letter case included, and a path no longer than
    // the folder leaves no file name.
    if (linkPath.size() <= folder.size() || linkPath.substr(0, folder.size()) != folder) return false;
    const std::string_view fileName = linkPath.substr(folder.size());
    if (HoldsPathSeparator(fileName)) return false;
    // Names such as "..lnk" or " .lnk" leave only dots or blanks once ".lnk" goes.
    return !OnlyBlanksAndDots(WithoutLinkExtension(std::string(fileName)));
}

std::string NameGivingLinkFile(const std::string& linkFileName)
{
    std::string name = WithoutLinkExtension(linkFileName);
    // "Tool 1.5.lnk" becomes "Tool 1.5", which holds a dot, so it keeps ".lnk"; "Tool.lnk" becomes
    // "Tool".
    if (text::Contains(name, ".")) name += kLinkExtension;
    return name;
}
