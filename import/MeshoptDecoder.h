// Our decoder of EXT_meshopt_compression's buffer views: the attribute codec (version 0), the
// triangle codec (version 1), the index sequence and the filters that follow the attribute
// codec. Pure: bytes in, bytes out, every read held to the stream's own length.
#pragma once

#include <cstddef>

class LoadFailure;

namespace meshopt {

enum class Mode { attributes, triangles, indices };
enum class Filter { none, octahedral, quaternion, exponential };

// count elements of stride bytes each decoded into out (count * stride bytes) from the
// size bytes at in. A stream that does not hold exactly those elements is refused with its
// reason; out is then left in no particular state.
bool decodeAttributes(unsigned char* out, std::size_t count, std::size_t stride,
                      const unsigned char* in, std::size_t size, LoadFailure& failure);
// Indices of 2 or 4 bytes (stride), count of them: three a triangle for decodeTriangles.
bool decodeTriangles(unsigned char* out, std::size_t count, std::size_t stride,
                     const unsigned char* in, std::size_t size, LoadFailure& failure);
bool decodeIndices(unsigned char* out, std::size_t count, std::size_t stride,
                   const unsigned char* in, std::size_t size, LoadFailure& failure);

// The filter over count decoded elements in place. Any bytes at all are safe to filter;
// only the elements the filter was made for give the vectors it was made for.
void applyFilter(Filter filter, unsigned char* data, std::size_t count, std::size_t stride);

// One buffer view: its mode's codec, then its filter, after checking the layout the
// extension allows the pair (a stride of 2 or 4 for indices, 4 or 8 for the octahedral
// filter, ...).
bool decodeView(Mode mode, Filter filter, unsigned char* out, std::size_t count, std::size_t stride,
                const unsigned char* in, std::size_t size, LoadFailure& failure);

}  // namespace meshopt
