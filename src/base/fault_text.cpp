#include "base/fault_text.h"

namespace {

// The longest location line: CR LF, two numbers of 11 characters, ", ", CR LF.
constexpr std::size_t kLocationRoom = 2 + 11 + 2 + 11 + 2;

void AppendLocation(FaultText& text, int routine, int position)
{
    text.Append("\r\n");
    text.AppendNumber(routine);
    text.Append(", ");
    text.AppendNumber(position);
}

}  // namespace

std::string_view FaultMessage(int code)
{
    switch (code) {
    case kFaultIndexAboveCount: return "数组成员引用下标超出定义范围";
    case kFaultIndexBelowOne: return "数组成员引用下标必须大于等于1";
    default: return "";
    }
}

FaultText ComposeFaultText(std::string_view message, int routine, int position)
{
    FaultText text;
    text.Append(message, kLocationRoom);
    AppendLocation(text, routine, position);
    text.Append("\r\n");
    return text;
}

MechanismBoxText ComposeMechanismBoxText(int code, std::string_view faultText)
{
    // The fault text already holds the message and the location line.
    constexpr std::string_view kClosing = "程序将退出。";
    MechanismBoxText text;
    text.Append("运行时错误，错误代码：");
    text.AppendNumber(code);
    text.Append("\r\n");
    text.Append(faultText, kClosing.size());
    text.Append(kClosing);
    return text;
}

FaultText ComposeWindowFaultText(int windowId, std::string_view windowName)
{
    // The window's line goes between the location line and the closing CR LF.
    constexpr std::string_view kUnknown = "\r\n未找到所指定的窗口";
    FaultText text;
    text.Append("载入启动窗口失败");
    AppendLocation(text, windowId, 0);
    if (windowName.empty()) {
        text.Append(kUnknown);
    } else {
        text.Append("\r\n\"");
        text.Append(windowName, 3);
        text.Append("\"");
    }
    text.Append("\r\n");
    return text;
}
