// What capture asks of this machine, looked up from config.ini's folder and
// never from the current one.
#include "config_tool/capture_reading.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/win_handles.h"

namespace {

std::string TempFolder()
{
    char temp[MAX_PATH + 1] = {};
    ::GetTempPathA(sizeof temp, temp);
    return temp;
}

void MakeFile(const std::string& path)
{
    UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file) << path;
}

// config.ini's folder with app\tool.exe and icons\tool.ico in it, and
// another folder with nothing; the current folder is put back afterwards.
class CaptureMachineTest : public testing::Test {
protected:
    void SetUp() override
    {
        ::GetCurrentDirectoryA(sizeof before_, before_);
        for (const std::string& folder : {config_, config_ + "app", config_ + "icons", other_}) {
            ::CreateDirectoryA(folder.c_str(), nullptr);
        }
        MakeFile(config_ + "app\\tool.exe");
        MakeFile(config_ + "icons\\tool.ico");
    }
    void TearDown() override
    {
        ::SetCurrentDirectoryA(before_);
        ::DeleteFileA((config_ + "app\\tool.exe").c_str());
        ::DeleteFileA((config_ + "icons\\tool.ico").c_str());
        for (const std::string& folder : {config_ + "app", config_ + "icons", config_, other_}) {
            ::RemoveDirectoryA(folder.c_str());
        }
    }

    const std::string config_ = TempFolder() + "capture machine\\";
    const std::string other_ = TempFolder() + "capture machine elsewhere\\";
    char before_[MAX_PATH + 1] = {};
};

TEST_F(CaptureMachineTest, ARelativeIconIsLookedUpFromTheConfigFolder)
{
    ShortcutEntry entry;
    entry.Name = "Tool";
    entry.Path = config_ + "app\\tool.exe";
    entry.PathIcon = "icons\\tool.ico";
    const struct {
        const char* what;
        std::string configFolder;
        std::string currentFolder;
        const char* icon;
    } cases[] = {
        {"config.ini's folder holds it", config_, other_, "icons\\tool.ico"},
        {"only the current folder holds it", other_, config_, ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(::SetCurrentDirectoryA(c.currentFolder.c_str())) << c.what;
        const std::optional<MadeShortcut> made = ShellCaptureMachine(c.configFolder + "config.ini").FindMade(entry);
        ASSERT_TRUE(made.has_value()) << c.what;
        EXPECT_EQ(made->target, entry.Path) << c.what;
        EXPECT_EQ(made->workingDirectory, config_ + "app\\") << c.what;
        EXPECT_EQ(made->icon, c.icon) << c.what;
    }
}

// Files handed to the manager: a program becomes the plain shortcut to it,
// named after it; anything but a program or a link is left out.
TEST(ReadHandedFiles, AProgramIsItsPlainShortcutAndOtherFilesAreLeftOut)
{
    const FoundLinks found = ReadHandedFiles(
        {L"E:\\Apps\\Tool 1.5\\tool.EXE", L"C:\\prog.exe", L"E:\\Apps\\readme.txt", L"E:\\Apps.exe\\notes"});
    ASSERT_EQ(found.links.size(), 2u);
    const struct {
        const char* fileName;
        const char* target;
    } expected[] = {{"tool.lnk", "E:\\Apps\\Tool 1.5\\tool.EXE"}, {"prog.lnk", "C:\\prog.exe"}};
    for (std::size_t i = 0; i < found.links.size(); ++i) {
        const CaptureLink& link = found.links[i];
        EXPECT_EQ(link.fileName, expected[i].fileName);
        EXPECT_EQ(link.target, expected[i].target);
        EXPECT_TRUE(link.loaded && link.nameFits && link.textsFit);
        EXPECT_EQ(link.place, Place::Desktop);
        EXPECT_TRUE(link.arguments.empty() && link.iconPath.empty() && link.workingDirectory.empty());
        EXPECT_EQ(link.restoredPath.substr(link.restoredPath.size() - link.fileName.size() - 1),
                  "\\" + link.fileName);
    }
}

}  // namespace
