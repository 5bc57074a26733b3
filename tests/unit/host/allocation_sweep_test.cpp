// Every allocation of the text the program writes (a log record, a fault
// report, the sections capture appends) failed in turn: each failure must be
// the allocation fault, never a crash or a text quietly cut short.
//
// The test program is linked with --wrap=malloc, so the product's allocator
// (new_delete.cpp) reaches malloc through __wrap_malloc below.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "config_tool/capture_text.h"
#include "diag/fault_report.h"
#include "diag/log_format.h"
#include "rules/link_name.h"

extern "C" void* __real_malloc(std::size_t size);

namespace {

bool g_counting = false;
unsigned g_allocations = 0;
unsigned g_failAt = 0;   // 0: none fails

}  // namespace

extern "C" void* __wrap_malloc(std::size_t size)
{
    if (g_counting && ++g_allocations == g_failAt) return nullptr;
    return __real_malloc(size);
}

namespace {

std::string WriteTexts()
{
    const LocalTime now{2026, 12, 11, 15, 24, 51};
    std::string out = DailyLogPath("D:\\Restore", "Restore.exe", now);
    out += ExtendedLine(ComposeTimeStamp(now), "D:\\Restore\\Restore.exe", "1.0.0.4", "3AB3F02717",
                        264, PrefixedMessage("tPath: E:\\Apps\\工具.exe cIco: ", {}, {}));
    ConfigSection section{UniqueSectionName("[工具]", {"工具"}), {}};
    section.values.Name = NameGivingLinkFile("Foo 2.0.lnk");
    section.values.Path = "E:\\Apps\\tool.exe";
    section.values.PathIcon = "E:\\Apps\\tool.ico";
    section.values.Arguments = " -x";
    out += SectionText(section);
    out += ComposeFaultReport(0, "分配 27 字节内存失败!\r\n0, 0", "D:\\Restore\\Restore.exe", "Win7",
                              61, true);
    return ComposeFaultBoxText(out, ErrorLogPath("D:\\Restore", "Restore.exe"));
}

// The texts with the allocations counted; call `failAt` fails.
std::string WriteTextsCounted(unsigned failAt, unsigned& allocations)
{
    g_allocations = 0;
    g_failAt = failAt;
    g_counting = true;
    std::string texts = WriteTexts();
    g_counting = false;
    allocations = g_allocations;
    return texts;
}

TEST(AllocationSweepDeathTest, EveryFailedAllocationOfTheWrittenTextsIsTheFault)
{
    unsigned count = 0;
    const std::string texts = WriteTextsCounted(0, count);
    unsigned again = 0;
    ASSERT_EQ(WriteTextsCounted(0, again), texts);
    ASSERT_EQ(again, count) << "the allocations must be the same on every run";
    ASSERT_GT(count, 10u);
    RecordProperty("allocations", static_cast<int>(count));
    for (unsigned k = 1; k <= count; ++k) {
        unsigned unused = 0;
        EXPECT_EXIT(WriteTextsCounted(k, unused), testing::ExitedWithCode(255),
                    "运行时错误，错误代码：0\r\n分配 [0-9]+ 字节内存失败!\r\n0, 0\r\n程序将退出。$")
            << "allocation " << k << " of " << count;
    }
}

}  // namespace
