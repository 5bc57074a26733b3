// run's wait for Restore.exe, with the helper programs standing in for it:
// progress as it goes, and a stop from another thread that ends the wait
// but never the program.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "config_tool/run.h"

namespace {

// The build puts the helper programs beside the tests.
std::string HelperPath(const char* name)
{
    char self[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, self, sizeof self);
    std::string path = self;
    return path.substr(0, path.find_last_of('\\') + 1) + name;
}

std::string TempPath(const char* name)
{
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    return std::string(temp) + name;
}

std::string ReadAll(const std::string& path)
{
    std::string bytes;
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char buffer[512];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    ::CloseHandle(file);
    return bytes;
}

struct Stages {
    std::vector<RunStage> stages;
    std::vector<unsigned long> seconds;

    RunProgressCallback Callback()
    {
        return [this](const RunProgress& progress) {
            stages.push_back(progress.stage);
            seconds.push_back(progress.secondsWaited);
        };
    }
};

class StartAndWaitTest : public testing::Test {
protected:
    // The stand-ins note their start (and a lingering one its end) in a
    // record of each test's own: a lingering one outlives its test.
    void SetUp() override
    {
        record_ = TempPath(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".txt";
        ::DeleteFileA(record_.c_str());
        ::SetEnvironmentVariableA("RUNDLL32_RECORD", record_.c_str());
    }
    void TearDown() override { ::SetEnvironmentVariableA("RUNDLL32_RECORD", nullptr); }

    std::string record_;
};

TEST_F(StartAndWaitTest, AProgramThatEndsIsWaitedForWithItsExitCode)
{
    Stages seen;
    const RestoreRun run = StartAndWait(HelperPath("RunDll32.exe"), 30, seen.Callback(), StopRequest());

    EXPECT_EQ(run.end, RunEnd::Ended);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_LE(run.timeBefore, run.timeAfter);
    EXPECT_EQ(seen.stages, (std::vector<RunStage>{RunStage::Started, RunStage::Ended}));
}

TEST_F(StartAndWaitTest, AStopFromAnotherThreadEndsTheWaitNotTheProgram)
{
    // This stand-in stays up ten seconds, then notes "ended".
    StopRequest stop;
    std::thread stopper([&stop] {
        ::Sleep(1500);
        stop.Request();
    });
    Stages seen;
    const DWORD start = ::GetTickCount();
    const RestoreRun run = StartAndWait(HelperPath("RunDll32Lingering.exe"), 60, seen.Callback(), stop);
    const DWORD waited = ::GetTickCount() - start;
    stopper.join();

    EXPECT_EQ(run.end, RunEnd::Stopped);
    EXPECT_LT(waited, 5000u);
    EXPECT_EQ(seen.stages,
              (std::vector<RunStage>{RunStage::Started, RunStage::StillRunning, RunStage::NoLongerWaiting}));
    EXPECT_EQ(seen.seconds, (std::vector<unsigned long>{0, 1, 0}));
    const std::string record = ReadAll(record_);
    EXPECT_NE(record.find("RunDll32Lingering"), std::string::npos) << record;
    EXPECT_EQ(record.find("ended"), std::string::npos) << "the program was ended, or waited for";
}

TEST_F(StartAndWaitTest, TheWaitRunsOutAfterItsSeconds)
{
    Stages seen;
    const RestoreRun run = StartAndWait(HelperPath("RunDll32Lingering.exe"), 2, seen.Callback(), StopRequest());

    EXPECT_EQ(run.end, RunEnd::TimedOut);
    EXPECT_EQ(seen.seconds, (std::vector<unsigned long>{0, 1, 2, 0}));
    EXPECT_EQ(seen.stages.back(), RunStage::NoLongerWaiting);
}

TEST_F(StartAndWaitTest, AProgramThatIsNotThereIsNotStarted)
{
    Stages seen;
    const RestoreRun run = StartAndWait(TempPath("no such program.exe"), 30, seen.Callback(), StopRequest());

    EXPECT_EQ(run.end, RunEnd::NotStarted);
    EXPECT_EQ(run.startError, static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(seen.stages.empty());
}

// The wait grows with the sections of config.ini, and the model tells the
// progress of its prediction and of its reading back, section by section.
TEST_F(StartAndWaitTest, TheWaitGrowsWithTheSectionsAndTheWorkIsCounted)
{
    const std::string config = TempPath("run wait sections.ini");
    std::string text;
    for (int i = 1; i <= 25; ++i) {
        text += "[s" + std::to_string(i) + "]\r\nname=T\r\n\xC2\xB7\xBE\xB6=Q:\\Nowhere\\n.exe\r\n";
    }
    HANDLE file = ::CreateFileA(config.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);

    std::vector<std::pair<int, int>> checked;
    std::vector<std::pair<int, int>> readBack;
    RunWatch watch;
    watch.checked = [&checked](int done, int total) { checked.emplace_back(done, total); };
    watch.readBack = [&readBack](int done, int total) { readBack.emplace_back(done, total); };
    const RunReport report = MakeRunReport(HelperPath("RunDll32.exe"), config, std::nullopt, watch);
    const RunReport given = MakeRunReport(HelperPath("RunDll32.exe"), config, 7, {});
    ::DeleteFileA(config.c_str());

    ASSERT_EQ(report.run.end, RunEnd::Ended);
    EXPECT_EQ(report.waitSeconds, 183u);   // 180 s and a tenth of a second for each of 25
    EXPECT_EQ(given.waitSeconds, 7u);
    std::vector<std::pair<int, int>> each;
    for (int i = 1; i <= 25; ++i) each.emplace_back(i, 25);
    EXPECT_EQ(checked, each);
    EXPECT_EQ(readBack, each);
}

}  // namespace
