// Runs one of the benchmarks' helper programs in a fresh process and collects what it
// reports: lines of "key value" written to its descriptor 3.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ChildRequest {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingDirectory;          // empty: the benchmark's own
    std::vector<std::string> environment;  // "NAME=value", in place of the benchmark's own
    int timeoutSeconds = 120;
};

struct ChildResult {
    long long startedNs = 0;  // monotonicNs() just before the process was made
    std::map<std::string, long long> values;
    std::string failure;  // empty when the child exited with 0 in time
};

// The child learns its report descriptor from TORVEX_BENCH_REPORT_FD. It runs in a process
// group of its own, so a child stuck past the timeout (say, behind a message box) is ended
// together with anything it started.
bool runChild(const ChildRequest& request, ChildResult& result);
