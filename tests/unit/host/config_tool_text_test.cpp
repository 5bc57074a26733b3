// RestoreConfig's command line, the values capture writes, and its JSON.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config_tool/arguments.h"
#include "config_tool/capture_text.h"
#include "config_tool/json.h"
#include "config_tool/key_hints.h"

namespace {

// A value is quoted only if the reader would change it: leading or trailing blanks would be
// trimmed, and a value that begins and ends with the same quote would lose that pair; a lone quote
// or a mismatched pair is written as it is.
TEST(QuoteForProfile, QuotesOnlyWhatTheReaderWouldTrimOrUnquote)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"-a b", "-a b"},
        {" -a", "\" -a\""},
        {"-a\t", "\"-a\t\""},
        {"\"D:\\My Docs\\a b.md\"", "\"\"D:\\My Docs\\a b.md\"\""},
        {"'x'", "\"'x'\""},
        {"\"", "\""},                 // one quote alone is kept by the reader
        {"\"a", "\"a"},
        {"a\"", "a\""},
        {"\"a'", "\"a'"},
    };
    // For example, " -a" is written as "\" -a\"", so the reader strips the added pair and keeps
    // the blank.
    for (const auto& [value, written] : cases) EXPECT_EQ(QuoteForProfile(value), written) << value;
}

// Blanks and outer brackets are trimmed, then numbers count up from 2 past taken names, compared
// without ASCII case: "Tool" and "tool 2" are taken, so "Tool" gives "Tool 3"; a name left empty
// falls back to 快捷方式.
TEST(UniqueSectionName, CountsUpPastEveryTakenName)
{
    const std::vector<std::string> taken = {"Tool", "tool 2", "Other"};
    EXPECT_EQ(UniqueSectionName("Tool", taken), "Tool 3");
    EXPECT_EQ(UniqueSectionName("New", taken), "New");
    EXPECT_EQ(UniqueSectionName(" [Tool] ", taken), "Tool 3");
    EXPECT_EQ(UniqueSectionName("[]", {}), "快捷方式");
    // A bracket that is the second byte of a two-byte character stays.
    EXPECT_EQ(UniqueSectionName("\x81]x", {}), "\x81]x");
}

// Writes the header, then each non-empty field as key=value with "\r\n" in reading order, quoting
// through QuoteForProfile as the " -x" arguments show.
TEST(SectionText, LeavesEmptyKeysOutAndWritesTheRestInReadingOrder)
{
    ShortcutEntry plain;
    plain.Name = "Tool";
    plain.Path = "E:\\a.exe";
    plain.Arguments = " -x";
    EXPECT_EQ(SectionText({"Tool", plain}), "[Tool]\r\n名称=Tool\r\n路径=E:\\a.exe\r\n参数=\" -x\"\r\n");
    // The braces fill ShortcutEntry's fields in declaration order, and the expected text lists
    // them in that same order.
    const ShortcutEntry every{"n", "p", "pi", "a2", "a2i", "a3", "a3i", "-a", "桌面,启动", "f"};
    EXPECT_EQ(SectionText({"s", every}),
              "[s]\r\n名称=n\r\n路径=p\r\n路径图标=pi\r\n路径备用2=a2\r\n路径备用2图标=a2i\r\n"
              "路径备用3=a3\r\n路径备用3图标=a3i\r\n参数=-a\r\n位置=桌面,启动\r\n开始菜单文件夹=f\r\n");
}

// No command means check; commands are lower case and only one may be given; --help wins even over
// unknown options; --json goes with check and run, --public and --start-menu only with capture,
// --config not with run, and --config needs a value.
TEST(ParseArguments, CommandsOptionsAndMistakes)
{
    struct Case {
        std::vector<std::string> args;
        ToolCommand command;
        bool json, publicDesktop, startMenu;
        std::string config;
        bool error;
    };
    const std::vector<Case> cases = {
        {{}, ToolCommand::Check, false, false, false, "", false},
        {{"check", "--json"}, ToolCommand::Check, true, false, false, "", false},
        {{"--json", "--config", "E:\\c.ini"}, ToolCommand::Check, true, false, false, "E:\\c.ini", false},
        {{"capture", "--public"}, ToolCommand::Capture, false, true, false, "", false},
        {{"capture", "--start-menu", "--public"}, ToolCommand::Capture, false, true, true, "", false},
        {{"--config", "x", "capture"}, ToolCommand::Capture, false, false, false, "x", false},
        {{"check", "--help", "--bogus"}, ToolCommand::Help, false, false, false, "", false},
        {{"--config"}, ToolCommand::Check, false, false, false, "", true},
        {{"capture", "--json"}, ToolCommand::Capture, true, false, false, "", true},
        {{"--public"}, ToolCommand::Check, false, true, false, "", true},
        {{"check", "--start-menu"}, ToolCommand::Check, false, false, true, "", true},
        {{"check", "check"}, ToolCommand::Check, false, false, false, "", true},
        {{"run", "--json"}, ToolCommand::Run, true, false, false, "", false},
        {{"run", "--config", "E:\\c.ini"}, ToolCommand::Run, false, false, false, "E:\\c.ini", true},
        {{"run", "--public"}, ToolCommand::Run, false, true, false, "", true},
        {{"run", "capture"}, ToolCommand::Run, false, false, false, "", true},
        {{"Check"}, ToolCommand::Check, false, false, false, "", true},
    };
    for (const Case& c : cases) {
        const ToolOptions options = ParseArguments(c.args);
        const std::string line = ::testing::PrintToString(c.args);
        EXPECT_EQ(options.error.empty(), !c.error) << line;
        // For a row that expects an error, the other fields are not compared.
        if (c.error) continue;
        EXPECT_EQ(options.command, c.command) << line;
        EXPECT_EQ(options.json, c.json) << line;
        EXPECT_EQ(options.publicDesktop, c.publicDesktop) << line;
        EXPECT_EQ(options.startMenu, c.startMenu) << line;
        EXPECT_EQ(options.configPath, c.config) << line;
    }
}

// --dry-run is taken only with capture; with no command it means check and is refused.
TEST(ParseArguments, DryRunOnlyWithCapture)
{
    EXPECT_TRUE(ParseArguments({"capture", "--dry-run"}).dryRun);
    EXPECT_TRUE(ParseArguments({"capture", "--dry-run"}).error.empty());
    EXPECT_FALSE(ParseArguments({"capture"}).dryRun);
    EXPECT_FALSE(ParseArguments({"--dry-run"}).error.empty());
    EXPECT_FALSE(ParseArguments({"check", "--dry-run"}).error.empty());
}

// A non-negative index n is named the (n + 1)th icon; a negative one is a resource id shown
// without its sign, and for the smallest int the expected 2147483648 is past what an int can hold.
TEST(IconIndexWarning, CountsIconsFromOneAndNamesAResourceId)
{
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "图标 E:\\t.exe 用的是文件里的第 2 个图标（序号 1），Restore.exe 只能用第一个图标"},
        {2, "图标 E:\\t.exe 用的是文件里的第 3 个图标（序号 2），Restore.exe 只能用第一个图标"},
        {-101, "图标 E:\\t.exe 用的是资源号为 101 的图标（-101 是资源号，不是序号），"
               "Restore.exe 只能用文件里的第一个图标"},
        {-2147483647 - 1, "图标 E:\\t.exe 用的是资源号为 2147483648 的图标（-2147483648 是资源号，"
                          "不是序号），Restore.exe 只能用文件里的第一个图标"},
    };
    for (const auto& [index, text] : cases) EXPECT_EQ(IconIndexWarning("E:\\t.exe", index), text) << index;
}

// Copies each C string into a std::string line.
std::vector<std::string> Lines(std::initializer_list<const char*> texts) { return {texts.begin(), texts.end()}; }

// A range runs from the header's index up to the next header or the line count: "a" gives 1 to 4,
// "Tool" stops at the second [Tool] at 7, "[b" runs to 10, and a comment line is never a header.
TEST(FindSectionLines, TheFirstHeaderOfTheNameUpToTheNextHeader)
{
    const std::vector<std::string> lines =
        Lines({"; top", "[a]", "名称=a", "", "  [ Tool ]  ", "路径=x", "; note", "[Tool]", "[b", "x=1"});
    struct Case {
        const char* section;
        std::optional<std::pair<std::size_t, std::size_t>> range;
    };
    const std::vector<Case> cases = {
        {"a", {{1, 4}}},
        {"A", {{1, 4}}},            // ASCII case folded, as the profile routines do
        {"Tool", {{4, 7}}},         // blanks inside the brackets trimmed; the first of the name
        {"b", {{8, 10}}},           // no closing bracket: the rest of the line
        {"c", std::nullopt},
        {"; top", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<LineRange> range = FindSectionLines(lines, c.section);
        ASSERT_EQ(range.has_value(), c.range.has_value()) << c.section;
        if (range) {
            EXPECT_EQ(std::make_pair(range->first, range->end), *c.range) << c.section;
        }
    }
}

// The section's lines after the edit, new ones marked with "+".
std::vector<std::string> Edited(const std::vector<std::string>& lines, const std::vector<KeyChange>& changes)
{
    // Every caller has a section "s", so the range is dereferenced without a check; kept lines are
    // printed from their original index.
    const std::optional<LineRange> range = FindSectionLines(lines, "s");
    std::vector<std::string> out;
    for (const EditedLine& line : EditSectionLines(lines, *range, changes)) {
        out.push_back(line.original == EditedLine::kNew ? "+" + line.text : lines[line.original]);
    }
    return out;
}

// The first line of a key is replaced, and a later repeat stays as it is; taking a key out drops
// every line of it; a missing key goes after the last key before it in reading order, whatever
// order the changes come in.
TEST(EditSectionLines, ChangesOnlyTheKeysGivenAndKeepsEveryOtherLine)
{
    const std::vector<std::string> section =
        Lines({"[s]", "名称=n", " 路径 = E:\\old.exe", "; mine", "参数=-a", "other=1", "参数=-dead", ""});
    struct Case {
        const char* what;
        std::vector<KeyChange> changes;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"a value set in its own line", {{"路径", "E:\\new.exe"}},
         Lines({"[s]", "名称=n", "+路径=E:\\new.exe", "; mine", "参数=-a", "other=1", "参数=-dead", ""})},
        {"a key taken out takes its dead repeat along", {{"参数", ""}},
         Lines({"[s]", "名称=n", " 路径 = E:\\old.exe", "; mine", "other=1", ""})},
        {"a value set keeps the dead repeat dead", {{"参数", " -b"}},
         Lines({"[s]", "名称=n", " 路径 = E:\\old.exe", "; mine", "+参数=\" -b\"", "other=1", "参数=-dead", ""})},
        {"missing keys after the last key before them",
         {{"路径备用2图标", "E:\\o.ico"}, {"路径备用2", "E:\\old.exe"}, {"位置", "桌面"}},
         Lines({"[s]", "名称=n", " 路径 = E:\\old.exe", "+路径备用2=E:\\old.exe", "+路径备用2图标=E:\\o.ico",
                "; mine", "参数=-a", "+位置=桌面", "other=1", "参数=-dead", ""})},
        {"a key absent and empty stays absent", {{"路径图标", ""}}, section},
    };
    for (const Case& c : cases) EXPECT_EQ(Edited(section, c.changes), c.after) << c.what;
    // A section with no keys gets 名称 right after its header, ahead of the note.
    EXPECT_EQ(Edited(Lines({"x=1", "[s]", "; only a note"}), {{"名称", "n"}}),
              Lines({"[s]", "+名称=n", "; only a note"}));
}

// Blanks around key and value are trimmed and an outer pair of matching quotes is removed;
// mismatched quotes stay, the first line of a key wins, and the next section's keys are not seen.
TEST(SectionValue, AsTheProfileRoutinesGiveIt)
{
    const std::vector<std::string> lines =
        Lines({"[s]", "名称 =  \"a b\" ", "参数='x'", "路径=\"x'", "路径=second", "[t]", "路径图标=t"});
    const LineRange range = *FindSectionLines(lines, "s");
    EXPECT_EQ(SectionValue(lines, range, "名称"), "a b");
    EXPECT_EQ(SectionValue(lines, range, "参数"), "x");
    EXPECT_EQ(SectionValue(lines, range, "路径"), "\"x'");
    EXPECT_EQ(SectionValue(lines, range, "路径图标"), "");
}

TEST(JsonString, EscapesQuotesBackslashesAndControlCharacters)
{
    EXPECT_EQ(JsonString("C:\\a \"b\"\t\x01\xe4\xb8\x80"), "\"C:\\\\a \\\"b\\\"\\t\\u0001\xe4\xb8\x80\"");
    EXPECT_EQ(JsonStringList({"a", ""}), "[\"a\", \"\"]");
}

}  // namespace

// Distances are counted in characters, not bytes, and the number of changes allowed grows with the
// key's length; of two keys equally near, the one read first is named, and a known key or an empty
// one gives nullptr.
TEST(NearestKnownKey, NamesTheKeyAFewCharactersAway)
{
    const struct {
        const char* key;
        const char* expected;   // nullptr: none is near
    } cases[] = {
        {"路径备用1", "路径备用2"},       // a wrong digit; of two as near, the first read
        {"名字", "名称"},
        {"路经", "路径"},
        {"路径备用2图表", "路径备用2图标"},
        {"路径2图标", "路径图标"},        // one character from 路径图标, two from 路径备用2图标
        {"开始菜单目录", "开始菜单文件夹"},  // three of its seven characters changed
        {"参", "参数"},
        {"foo", nullptr},
        {"图标", nullptr},              // two characters from 路径图标: a short key allows one
        {"名称", nullptr},              // a known key is no typo of another
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const char* nearest = NearestKnownKey(c.key);
        // EXPECT_STREQ treats two null pointers as equal, so the rows with no near key compare as
        // expected.
        EXPECT_STREQ(nearest, c.expected) << c.key;
    }
}
