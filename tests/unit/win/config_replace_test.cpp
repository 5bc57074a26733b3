#include "config_tool/config_replace.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "helper_files.h"
#include "rules/config_reading.h"

namespace {

std::string TempFolder()
{
    char temp[MAX_PATH + 1] = {};
    ::GetTempPathA(sizeof temp, temp);
    return temp;
}

// The file's bytes, "<none>" when there is no file.
std::string FileBytes(const std::string& path) { return ReadWholeFile(path).value_or("<none>"); }

void WriteBytes(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(WriteTextFile(path, bytes, FileMode::Replace));
}

class ConfigReplaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = TempFolder() + "replace-" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(folder_.c_str(), nullptr);
        config_ = folder_ + "\\config.ini";
    }
    void TearDown() override
    {
        ::DeleteFileA(config_.c_str());
        ::DeleteFileA((config_ + ".bak").c_str());
        ::RemoveDirectoryA(folder_.c_str());
    }

    std::string folder_;
    std::string config_;
};

const auto kReadsBack = [](const std::string&) { return true; };

TEST_F(ConfigReplaceTest, ReplacesTheFileItReadAndKeepsItAsBackup)
{
    WriteBytes(config_, "[a]\r\n");
    ConfigOnDisk old;
    ASSERT_EQ(OpenConfigForRewrite(config_, old), ConfigRefusal::None);

    EXPECT_EQ(ReplaceConfig(config_, old, "[a]\r\n\r\n[b]\r\n", kReadsBack), RewriteFailure::None);
    EXPECT_EQ(FileBytes(config_), "[a]\r\n\r\n[b]\r\n");
    EXPECT_EQ(FileBytes(config_ + ".bak"), "[a]\r\n");
}

// Between the reading and the writing a person may edit config.ini (a window
// asks before it writes): that edit must not be thrown away unseen.
TEST_F(ConfigReplaceTest, LeavesAFileChangedSinceItWasReadAlone)
{
    struct Case {
        const char* what;
        bool existedWhenRead;
        const char* nowOnDisk;   // nullptr: gone
    };
    const Case cases[] = {
        {"edited", true, "[a]\r\n[mine]\r\n"},
        {"deleted", true, nullptr},
        {"made meanwhile", false, "[mine]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::DeleteFileA(config_.c_str());
        ::DeleteFileA((config_ + ".bak").c_str());
        if (c.existedWhenRead) WriteBytes(config_, "[a]\r\n");
        ConfigOnDisk old;
        ASSERT_EQ(OpenConfigForRewrite(config_, old), ConfigRefusal::None);
        ::DeleteFileA(config_.c_str());
        if (c.nowOnDisk != nullptr) WriteBytes(config_, c.nowOnDisk);

        EXPECT_EQ(ReplaceConfig(config_, old, "[new]\r\n", kReadsBack), RewriteFailure::ChangedMeanwhile);
        EXPECT_EQ(FileBytes(config_), c.nowOnDisk != nullptr ? c.nowOnDisk : "<none>");
        EXPECT_EQ(FileBytes(config_ + ".bak"), "<none>");
    }
}

}  // namespace
