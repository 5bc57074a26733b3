// The text capture appends to config.ini, built without Windows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The value as it must stand after "key=" so that the profile routines give
// it back unchanged: they trim blanks around a value and drop one pair of
// matching quotes around it, so such a value gets one more pair of double
// quotes.
std::string QuoteForProfile(const std::string& value);

// A value no line of config.ini can carry: line breaks or NUL.
bool FitsOnOneLine(std::string_view value);

// The 名称 that gives back a link's file name: its name without ".lnk",
// which keeps its ".lnk" when the name holds a dot (else the part after the
// dot would be taken for an extension and go).
std::string NameForLinkFile(const std::string& linkFileName);

// A section header not yet in `taken` (compared ignoring ASCII case):
// the base itself, else "base 2", "base 3"...; brackets and outer blanks go.
std::string UniqueSectionName(const std::string& base, const std::vector<std::string>& taken);

struct CapturedSection {
    std::string section;
    std::string name;
    std::string path;
    std::string icon;
    std::string arguments;
    std::string places;            // 位置, when capture reads more than the desktop
    std::string startMenuFolder;   // 开始菜单文件夹: the Start-menu link's folder below Programs
};

// The section as CR LF lines; keys without a value are left out.
std::string SectionText(const CapturedSection& captured);
