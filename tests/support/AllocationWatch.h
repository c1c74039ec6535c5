// The watch on nothrow storage requests that the test binary and the fuzz targets share.
#pragma once

#include <cstddef>
#include <vector>

// The program obtains every object and every piece of storage through new (std::nothrow),
// and a binary that links AllocationWatch.cpp watches those requests, scalar and array
// alike: a test or fuzz target can show that an impossible file asked for none, or for no
// more than the file could fill, and a test can refuse one to drive the program down the
// path of storage that cannot be had. Only requests made from the binary's own code (the
// program or its readers, the platform layer, the tests or the fuzz target) are watched;
// the system's libraries' are served untouched. It must be linked as an object of the
// binary itself, not a library member the linker may leave out.
namespace allocationWatch {

struct Request {
    std::size_t bytes;
    bool array;    // new (std::nothrow) T[n], not new (std::nothrow) T
    bool refused;  // answered with null by failNthNothrow
};

// Forgets the requests seen and any refusal still to come.
void reset();
std::size_t requests();  // since reset
std::size_t largestRequest();
std::vector<Request> seen();  // since reset, in the order they were made
// Counting from now, the nth nothrow request (1: the very next) returns null and every
// other is served; 0 refuses none.
void failNthNothrow(std::size_t n);

}  // namespace allocationWatch
