// The texts of run-time faults: what a fault carries and what the
// mechanism's own box says. Kept apart from the mechanism so that they build
// anywhere, with nothing of the platform.
//
// A fault may come when memory has run out, so these texts are composed in
// buffers of fixed room and never allocate.
#pragma once

#include <charconv>
#include <cstddef>
#include <string_view>

#include "base/text.h"

// Codes with a message of their own; code 0 faults bring their text.
enum FaultCode : int {
    kFaultOwnText = 0,
    kFaultIndexAboveCount = 1,
    kFaultIndexBelowOne = 4,
};

// A NUL-terminated text of at most Room bytes, in a buffer of its own. What
// does not fit is left off, between two characters.
template <std::size_t Room>
class FixedText {
public:
    FixedText() { data_[0] = '\0'; }

    // Appends as much of `more` as fits while `spare` bytes stay free for
    // what must still follow.
    void Append(std::string_view more, std::size_t spare = 0)
    {
        const std::size_t free = Room - size_ > spare ? Room - size_ - spare : 0;
        std::size_t length = 0;
        while (length < more.size() && length + text::CharLength(more, length) <= free) {
            length += text::CharLength(more, length);
        }
        more.copy(data_ + size_, length);
        size_ += length;
        data_[size_] = '\0';
    }

    // In signed decimal.
    void AppendNumber(long long number)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }

    std::string_view View() const { return {data_, size_}; }
    const char* CStr() const { return data_; }

private:
    char data_[Room + 1];
    std::size_t size_ = 0;
};

// Room for a fault text; a longer message is cut, the location line never.
constexpr std::size_t kFaultTextRoom = 1024;
using FaultText = FixedText<kFaultTextRoom>;
// The box's own words around a fault text fit in this much more.
using MechanismBoxText = FixedText<kFaultTextRoom + 64>;

std::string_view FaultMessage(int code);

// The message, CR LF, the routine number and position joined by ", ", CR LF.
FaultText ComposeFaultText(std::string_view message, int routine, int position);

// The fault text of a window that cannot be created: the window's identifier
// in place of the routine number, and a line naming the window in quotes (or
// saying that no such window is known) before the closing CR LF.
FaultText ComposeWindowFaultText(int windowId, std::string_view windowName);

// What the mechanism's own box says when no handler reported the fault.
MechanismBoxText ComposeMechanismBoxText(int code, std::string_view faultText);
