// When long work tells how far it is, and how long run waits for Restore.exe.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "config_tool/progress.h"
#include "config_tool/run.h"

namespace {

TEST(ProgressPace, QuietForASecondThenPacedAndTheWholeLast)
{
    // elapsed ms, done, total -> shown
    const std::vector<std::tuple<unsigned long, int, int, bool>> steps = {
        {0, 1, 100, false},
        {999, 10, 100, false},     // a quick check shows nothing
        {1000, 11, 100, true},
        {1100, 12, 100, false},    // within the pace
        {1249, 13, 100, false},
        {1250, 14, 100, true},
        {5000, 60, 100, true},     // a slow step is shown at once
        {5001, 100, 100, true},    // the whole, once anything was shown
    };
    ProgressPace pace(250);
    for (const auto& [elapsed, done, total, shown] : steps) {
        EXPECT_EQ(pace.Due(elapsed, done, total), shown) << elapsed << " ms, " << done;
    }
    EXPECT_TRUE(pace.Shown());
}

TEST(ProgressPace, WorkDoneWithinItsFirstSecondShowsNothingAtAll)
{
    ProgressPace pace(250);
    EXPECT_FALSE(pace.Due(10, 1, 2));
    EXPECT_FALSE(pace.Due(20, 2, 2));
    EXPECT_FALSE(pace.Due(5000, 2, 2));   // the end told late is still no progress shown
    EXPECT_FALSE(pace.Shown());
}

TEST(ProgressTexts, CountOfTotal)
{
    EXPECT_EQ(CheckedText(500, 2000), "已检查 500/2000 节");
    EXPECT_EQ(ReadBackText(3, 4), "已读回 3/4 节");
}

TEST(RestoreWaitSeconds, ATenthOfASecondMoreForEachSection)
{
    const std::vector<std::pair<std::size_t, unsigned long>> cases = {
        {0, 180}, {1, 181}, {10, 181}, {11, 182}, {2000, 380}, {4000, 580}};
    for (const auto& [sections, seconds] : cases) EXPECT_EQ(RestoreWaitSeconds(sections), seconds) << sections;
}

}  // namespace
