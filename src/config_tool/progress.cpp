#include "config_tool/progress.h"

bool ProgressPace::Due(unsigned long elapsedMs, int done, int total)
{
    if (done >= total) return shown_;
    if (elapsedMs < kQuietMs) return false;
    if (shown_ && elapsedMs - lastMs_ < everyMs_) return false;
    shown_ = true;
    lastMs_ = elapsedMs;
    return true;
}

std::string CheckedText(int done, int total)
{
    return "已检查 " + std::to_string(done) + "/" + std::to_string(total) + " 节";
}

std::string ReadBackText(int done, int total)
{
    return "已读回 " + std::to_string(done) + "/" + std::to_string(total) + " 节";
}
