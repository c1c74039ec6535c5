// The clocks shared by the benchmarks and the helper programs they start.
#pragma once

// CLOCK_MONOTONIC in nanoseconds: one clock for every process on the machine, so a time a
// child takes can be set against the moment its parent made it.
long long monotonicNs();
// User plus system time of this process, all of its threads, in nanoseconds.
long long processCpuNs();
