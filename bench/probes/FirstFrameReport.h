// SPDX-License-Identifier: MIT
#pragma once

#include <sys/resource.h>

#include <cstdio>

/// Prints the start-up probes' one line: "first-frame", then the processor time the
/// process has used so far (user and system, every thread, from exec on) in microseconds.
/// On a loaded machine that time says more about the work done than the wall clock.
inline void reportFirstFrame()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const long long micros = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec
        + usage.ru_stime.tv_usec;
    std::printf("first-frame cpu_us=%lld\n", micros);
    std::fflush(stdout);
}
