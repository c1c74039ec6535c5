// The head of a Draco mesh's bytes, read before libdraco sees them: the bitstream's version,
// its kind and method, and the face and point counts its connectivity claims, so that a
// hostile count is refused before the library allocates for it.
#pragma once

#include <cstddef>
#include <cstdint>

class LoadFailure;

struct DracoHeader {
    int major = 0, minor = 0;
    bool edgebreaker = false;
    // The faces the data claims, and its points: for the sequential method as stored; for
    // edgebreaker the encoded vertices, which attribute seams may split into more points,
    // never more than one a corner.
    std::uint64_t faces = 0;
    std::uint64_t points = 0;
    // The most points the decoded mesh can have.
    std::uint64_t mostPoints() const { return edgebreaker ? faces * 3 : points; }
};

// Reads the header, its metadata (passed over) and the connectivity's counts from size bytes.
// False, with the reason, where the bytes are not a Draco triangle mesh of a version the
// library decodes (2.0 to 2.2), or end before the counts.
bool readDracoHeader(const unsigned char* bytes, std::size_t size, DracoHeader& header,
                     LoadFailure& failure);
