// Fuzz target for the PLY import in its three encodings: whatever its header declares
// (counts, types, lists, elements of its own), it must end in a checked model, a cloud of
// points among them, or one reason, reading nothing outside the bytes it was given.
#include "fuzz/ImportFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    importFuzzing::importOnce(&parsePly, data, size);
    return 0;
}
