// Fuzz target for the glTF import, text and binary: whatever the file claims (lengths,
// offsets, counts, node trees), it must end in a checked model or one reason, reading
// nothing outside the bytes it was given and the files beside it.
#include "fuzz/ImportFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    importFuzzing::importOnce(&parseGltf, data, size);
    return 0;
}
