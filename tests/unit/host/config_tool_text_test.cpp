// RestoreConfig's command line, the values capture writes, and its JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_tool/arguments.h"
#include "config_tool/capture_text.h"
#include "config_tool/json.h"
#include "config_tool/key_hints.h"

namespace {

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
    for (const auto& [value, written] : cases) EXPECT_EQ(QuoteForProfile(value), written) << value;
}

TEST(NameForLinkFile, KeepsLnkOnlyWhenADotWouldCutTheName)
{
    EXPECT_EQ(NameForLinkFile("Tool.lnk"), "Tool");
    EXPECT_EQ(NameForLinkFile("Tool.LNK"), "Tool");
    EXPECT_EQ(NameForLinkFile("Foo 2.0.lnk"), "Foo 2.0.lnk");
    EXPECT_EQ(NameForLinkFile("a.b c.lnk"), "a.b c.lnk");
}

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

TEST(SectionText, LeavesEmptyKeysOut)
{
    EXPECT_EQ(SectionText({"Tool", "Tool", "E:\\a.exe", "", " -x"}),
              "[Tool]\r\n名称=Tool\r\n路径=E:\\a.exe\r\n参数=\" -x\"\r\n");
    EXPECT_EQ(SectionText({"Tool", "Tool", "E:\\a.exe", "", "", "桌面,开始菜单", "便携软件\\图像"}),
              "[Tool]\r\n名称=Tool\r\n路径=E:\\a.exe\r\n位置=桌面,开始菜单\r\n"
              "开始菜单文件夹=便携软件\\图像\r\n");
}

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
        {{"Check"}, ToolCommand::Check, false, false, false, "", true},
    };
    for (const Case& c : cases) {
        const ToolOptions options = ParseArguments(c.args);
        const std::string line = ::testing::PrintToString(c.args);
        EXPECT_EQ(options.error.empty(), !c.error) << line;
        if (c.error) continue;
        EXPECT_EQ(options.command, c.command) << line;
        EXPECT_EQ(options.json, c.json) << line;
        EXPECT_EQ(options.publicDesktop, c.publicDesktop) << line;
        EXPECT_EQ(options.startMenu, c.startMenu) << line;
        EXPECT_EQ(options.configPath, c.config) << line;
    }
}

TEST(JsonString, EscapesQuotesBackslashesAndControlCharacters)
{
    EXPECT_EQ(JsonString("C:\\a \"b\"\t\x01\xe4\xb8\x80"), "\"C:\\\\a \\\"b\\\"\\t\\u0001\xe4\xb8\x80\"");
    EXPECT_EQ(JsonStringList({"a", ""}), "[\"a\", \"\"]");
}

}  // namespace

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
        EXPECT_STREQ(nearest, c.expected) << c.key;
    }
}
