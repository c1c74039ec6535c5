// How a fuzz target stops on a broken promise: loudly, so the fuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

// Says which promise the input broke and aborts.
[[noreturn]] inline void fuzzFail(const char* promise) {
    std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
    std::abort();
}

inline void fuzzCheck(bool holds, const char* promise) {
    if (!holds) fuzzFail(promise);
}
