// How check and run tell the progress of long work: when a count is shown,
// and its text. The printing itself is console.h's ProgressLine.
#pragma once

#include <string>

// Nothing in the work's first second, so that the usual config.ini, checked
// in a blink, adds nothing to the error stream; then at most one count every
// `everyMs`; and the last count once any was shown, so that the line ends
// on the whole.
class ProgressPace {
public:
    static constexpr unsigned long kQuietMs = 1000;

    explicit ProgressPace(unsigned long everyMs) : everyMs_(everyMs) {}

    // Whether to show `done` of `total` now, `elapsedMs` after the work began.
    bool Due(unsigned long elapsedMs, int done, int total);
    bool Shown() const { return shown_; }

private:
    unsigned long everyMs_;
    bool shown_ = false;
    unsigned long lastMs_ = 0;
};

// "已检查 500/2000 节": sections of config.ini checked.
std::string CheckedText(int done, int total);
// "已读回 500/2000 节": sections whose links run has read back.
std::string ReadBackText(int done, int total);
