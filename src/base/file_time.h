// A FILETIME as one number: 100-nanosecond ticks since 1601, the system's
// own clock for a file's times, a process's times and the time of day.
#pragma once

#include <windows.h>

#include <cstdint>

inline std::uint64_t FileTimeTicks(const FILETIME& time)
{
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

inline std::uint64_t NowTicks()
{
    FILETIME now = {};
    ::GetSystemTimeAsFileTime(&now);
    return FileTimeTicks(now);
}
