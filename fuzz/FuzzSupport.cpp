// The fuzz targets' failure report and the nothrow array allocation watch.
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// The targets run their inputs one at a time on one thread.
std::size_t requestCount = 0;
std::size_t largestSize = 0;

}  // namespace

void fuzzFail(const char* promise) {
    std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
    std::abort();
}

// Behaves as the library's own (forwarding to the throwing form, so every delete[] still
// pairs with it, under the sanitizers too) and only records the request.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++requestCount;
    if (size > largestSize) largestSize = size;
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

namespace allocationWatch {

void reset() {
    requestCount = 0;
    largestSize = 0;
}

std::size_t requests() {
    return requestCount;
}

std::size_t largestRequest() {
    return largestSize;
}

}  // namespace allocationWatch
