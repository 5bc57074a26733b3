#include "diag/log_writer.h"

#include <gtest/gtest.h>

namespace {

TEST(LogOptions, AbsentValuesMeanRunDirectoryAndExtendedHeader)
{
    const bool enabled = LogSettings.LogEnabled;
    SetLogOptions(1, true);
    EXPECT_TRUE(LogSettings.LogInLogsFolder);
    EXPECT_EQ(LogSettings.LogHeaderStyle, LogHeader::Short);
    SetLogOptions();
    EXPECT_FALSE(LogSettings.LogInLogsFolder);
    EXPECT_EQ(LogSettings.LogHeaderStyle, LogHeader::Extended);
    // Only 1 selects the subfolder; options never switch logging on.
    SetLogOptions(2, false);
    EXPECT_FALSE(LogSettings.LogInLogsFolder);
    EXPECT_EQ(LogSettings.LogHeaderStyle, LogHeader::Extended);
    EXPECT_EQ(LogSettings.LogEnabled, enabled);
    EnableLogging();
    EXPECT_TRUE(LogSettings.LogEnabled);
}

}  // namespace
