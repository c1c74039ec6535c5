// Fuzz target for our meshopt decoder: the input's first bytes choose the mode, filter,
// element size and count, the rest is the stream. Whatever it holds, the decode ends in the
// elements or one reason, reading nothing past the stream and writing nothing past them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "import/MeshoptDecoder.h"
#include "platform/LoadFailure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const auto mode = static_cast<meshopt::Mode>(data[0] % 3);
    const auto filter = static_cast<meshopt::Filter>((data[0] >> 2) % 4);
    const std::size_t stride =
        mode == meshopt::Mode::attributes ? 4 * (1 + data[1] % 64) : (data[1] & 1 ? 4 : 2);
    // Up to a few thousand elements: enough for several attribute blocks.
    const std::size_t count = (std::size_t(data[2]) << 8 | data[3]) % 4096;
    // A copy of exactly the stream's length, so that a read past it is the sanitizer's.
    const std::vector<unsigned char> stream(data + 4, data + size);
    std::vector<unsigned char> out(count * stride);
    LoadFailure failure;
    const bool decoded = meshopt::decodeView(mode, filter, out.data(), count, stride, stream.data(),
                                             stream.size(), failure);
    fuzzCheck(decoded || !failure.empty(), "a refused stream says why");
    return 0;
}
