// Fuzz target for the OBJ import: whatever the .obj holds (its .mtl and picture are files
// of ours beside it), it must end in a checked model or one reason, never a crash, a hang or
// a read outside what it was given.
#include "fuzz/ImportFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    importFuzzing::importOnce(
        [](const std::uint8_t* bytes, std::size_t length, ModelFolder& folder, ReadModel& read,
           LoadFailure& failure) {
            std::vector<unsigned char> text(bytes, bytes + length);
            return parseObj(text, folder, read, failure);
        },
        data, size);
    return 0;
}
