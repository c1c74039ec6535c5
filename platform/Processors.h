// How many processors this process may run on: those of its affinity, which a container,
// taskset or a job object may set below the machine's count.
#pragma once

#include <thread>

#ifdef _WIN32
#include "platform/win32.h"
#else
#include <sched.h>
#endif

inline unsigned usableProcessors() {
#ifdef _WIN32
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        unsigned count = 0;
        for (; process != 0; process &= process - 1) ++count;
        return count;
    }
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned>(count);
    }
#endif
    const unsigned reported = std::thread::hardware_concurrency();
    return reported > 0 ? reported : 1;
}
