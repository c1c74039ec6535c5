// Fuzz target for the STL import, binary and ASCII: whatever its count and numbers say, it
// must end in a checked model or one reason, reading nothing outside the bytes it was given.
#include "fuzz/ImportFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    importFuzzing::importOnce(&parseStl, data, size);
    return 0;
}
