// What the fuzz targets share: stopping loudly on a broken promise, and a watch on array storage.
#pragma once

#include <cstddef>

// Says which promise the input broke and aborts, so the fuzzer keeps the input as a crash.
[[noreturn]] void fuzzFail(const char* promise);

inline void fuzzCheck(bool holds, const char* promise) {
    if (!holds) fuzzFail(promise);
}

// The readers obtain their storage only through new (std::nothrow) T[]; each target counts
// those requests, so it can hold a reader to storage in proportion to the file it was given.
namespace allocationWatch {
void reset();
std::size_t requests();
std::size_t largestRequest();
}  // namespace allocationWatch
