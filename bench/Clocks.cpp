// clock_gettime and getrusage in nanoseconds.
#include "bench/Clocks.h"

#include <sys/resource.h>
#include <time.h>

namespace {

// The LL factors keep the products in 64 bits: 3 s and 500 us give 3,000,500,000 ns, more than a
// 32-bit int holds.
long long toNs(const timeval& value) {
    return value.tv_sec * 1000000000LL + value.tv_usec * 1000LL;
}

}  // namespace

long long monotonicNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

long long processCpuNs() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return toNs(usage.ru_utime) + toNs(usage.ru_stime);
}
