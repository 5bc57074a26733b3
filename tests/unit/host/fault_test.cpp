#include "base/fault.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "base/exit_routines.h"
#include "base/fault_undo.h"
#include "base/text_array.h"

namespace {

// Death tests run each statement in a child process; what the handler, the
// exit routines and the mechanism's box write to stderr is what they match.
void Say(const char* what) { std::fprintf(stderr, "%s\n", what); }

int ReportingHandler(int code, const char* faultText)
{
    std::fprintf(stderr, "handler %d [%s]\n", code, faultText != nullptr ? faultText : "(null)");
    return 1;
}

int DecliningHandler(int, const char*)
{
    Say("declined");
    return 0;
}

int FaultingHandler(int, const char*)
{
    Say("handler entered");
    RaisePlatformFault("second");
}

void ExitRoutineA() { Say("exit A"); }
void ExitRoutineB() { Say("exit B"); }

TEST(Fault, FaultTextShape)
{
    EXPECT_EQ(ComposeFaultText("m", 17, 291).View(), "m\r\n17, 291\r\n");
    EXPECT_EQ(ComposeFaultText("", -1, 0).View(), "\r\n-1, 0\r\n");
    EXPECT_EQ(FaultMessage(kFaultIndexBelowOne), "数组成员引用下标必须大于等于1");
    EXPECT_EQ(FaultMessage(kFaultIndexAboveCount), "数组成员引用下标超出定义范围");
}

TEST(Fault, TooLongAMessageIsCutBetweenCharactersBeforeTheLocation)
{
    // Two-byte characters, then one more byte: no cut can fall on a
    // character's start by luck.
    const std::string message = "a" + std::string(3000, '\xB9');
    const FaultText text = ComposeFaultText(message, -2147483647 - 1, -2147483647 - 1);
    const std::string_view location = "\r\n-2147483648, -2147483648\r\n";
    ASSERT_TRUE(text.View().ends_with(location));
    const std::string_view kept = text.View().substr(0, text.View().size() - location.size());
    EXPECT_EQ(kept.size() % 2, 1u);
    EXPECT_EQ(kept, std::string_view(message).substr(0, kept.size()));
    EXPECT_GE(text.View().size(), kFaultTextRoom - 1);
    EXPECT_LE(text.View().size(), kFaultTextRoom);

    const MechanismBoxText box = ComposeMechanismBoxText(0, text.View());
    EXPECT_TRUE(box.View().ends_with(std::string(location) + "程序将退出。"));
}

TEST(FaultDeathTest, IndexBelowOneNamesRoutineAndLine)
{
    TextArray names({"a"});
    SetRuntimeErrorHandler(ReportingHandler);
    const int line = __LINE__ + 1;
    EXPECT_EXIT(names.At(0, 42), testing::ExitedWithCode(255),
                "handler 4 \\[.*\r\n42, " + std::to_string(line) + "\r\n\\]");
}

TEST(FaultDeathTest, IndexAboveCountIsCodeOne)
{
    TextArray empty;
    SetRuntimeErrorHandler(ReportingHandler);
    EXPECT_EXIT(empty.At(1, 42), testing::ExitedWithCode(255), "handler 1 ");
}

TEST(Fault, IndexInsideTheArrayIsServed)
{
    TextArray names({"a", "b"});
    EXPECT_EQ(names.At(1, 42), "a");
    EXPECT_EQ(names.At(2, 42), "b");
}

TEST(FaultDeathTest, ReportedFaultShowsNoBoxAndRunsNoExitRoutine)
{
    auto raise = [] {
        RegisterExitRoutine(ExitRoutineA);
        SetRuntimeErrorHandler(ReportingHandler);
        RaisePlatformFault("own text");
    };
    // The handler's line and nothing after it: no exit routine, no box.
    EXPECT_EXIT(raise(), testing::ExitedWithCode(255), "^handler 0 \\[own text\r\n0, 0\r\n\\]\n$");
}

TEST(FaultDeathTest, UnreportedFaultShowsTheMechanismsBox)
{
    auto raise = [] {
        SetRuntimeErrorHandler(DecliningHandler);
        RaisePlatformFault("own text");
    };
    EXPECT_EXIT(raise(), testing::ExitedWithCode(255), "declined\n.*0\r\nown text\r\n0, 0\r\n");
}

TEST(FaultDeathTest, NoHandlerShowsTheMechanismsBox)
{
    auto raise = [] {
        SetRuntimeErrorHandler(nullptr);
        RaisePlatformFault("early");
    };
    EXPECT_EXIT(raise(), testing::ExitedWithCode(255), "early\r\n0, 0\r\n");
}

TEST(FaultDeathTest, FaultInsideTheHandlerIsNotHandedBack)
{
    auto raise = [] {
        SetRuntimeErrorHandler(FaultingHandler);
        RaisePlatformFault("first");
    };
    // Entered once; the box reports the second fault, not the first.
    EXPECT_EXIT(raise(), testing::ExitedWithCode(255), "^handler entered\n[^\n]*\r\nsecond\r\n0, 0\r\n");
}

TEST(FaultDeathTest, FailedAllocationIsCodeZeroWithTheSize)
{
    auto allocate = [] {
        SetRuntimeErrorHandler(ReportingHandler);
        // Big enough that no allocator grants it.
        volatile std::size_t huge = static_cast<std::size_t>(-1) / 2;
        char* p = new char[huge];
        std::printf("%p\n", static_cast<void*>(p));
    };
    EXPECT_EXIT(allocate(), testing::ExitedWithCode(255),
                "handler 0 \\[分配 " + std::to_string(static_cast<std::size_t>(-1) / 2) +
                    " 字节内存失败!\r\n0, 0\r\n\\]");
}

int AllocatingHandler(int code, const char* faultText)
{
    ReportingHandler(code, faultText);
    volatile std::size_t huge = static_cast<std::size_t>(-1) / 4;
    char* p = new char[huge];
    std::printf("%p\n", static_cast<void*>(p));
    return 1;
}

TEST(FaultDeathTest, MemoryRunningOutAgainInTheHandlerStillShowsTheBox)
{
    auto allocate = [] {
        SetRuntimeErrorHandler(AllocatingHandler);
        volatile std::size_t huge = static_cast<std::size_t>(-1) / 2;
        char* p = new char[huge];
        std::printf("%p\n", static_cast<void*>(p));
    };
    // The handler got the first; the mechanism's box tells of the second.
    EXPECT_EXIT(allocate(), testing::ExitedWithCode(255),
                "handler 0 .*\n运行时错误，错误代码：0\r\n分配 " +
                    std::to_string(static_cast<std::size_t>(-1) / 4) +
                    " 字节内存失败!\r\n0, 0\r\n程序将退出。$");
}

TEST(ExitRoutinesDeathTest, EndProgramRunsEachOnceInOrder)
{
    auto end = [] {
        RegisterExitRoutine(ExitRoutineA);
        RegisterExitRoutine(ExitRoutineB);
        RegisterExitRoutine(ExitRoutineA);
        EndProgram(3);
    };
    EXPECT_EXIT(end(), testing::ExitedWithCode(3), "^exit A\nexit B\n$");
}

}  // namespace

namespace {

class SayingUndo : public FaultUndo {
public:
    explicit SayingUndo(const char* text) : text_(text) {}
    void Undo() noexcept override { Say(text_); }

private:
    const char* text_;
};

}  // namespace

TEST(FaultDeathTest, LiveUndosRunNewestFirstBeforeTheReport)
{
    SetRuntimeErrorHandler(ReportingHandler);
    EXPECT_EXIT(
        {
            SayingUndo outer("undo outer");
            { SayingUndo gone("undo gone"); }
            SayingUndo inner("undo inner");
            RaisePlatformFault("boom");
        },
        testing::ExitedWithCode(255), "^undo inner\nundo outer\nhandler 0 ");
}
