// Differential fuzz target for the OBJ parser: whatever text the scan passes, our parser must
// take or refuse it as tinyobjloader does and fill the same lists bit for bit, in one part
// and cut into several, and every refusal must say why.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "tests/oracle/TinyObjOracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The input's length picks the split, so every change of length the fuzzer makes tries
    // another, and the corpus stays plain OBJ files.
    const std::size_t splits[] = {1, 2 + size % 7};
    for (const std::size_t parts : splits) {
        std::string difference;
        if (!oracle::compareWithTinyObj(text, parts, difference)) return 0;
        if (!difference.empty()) {
            std::fprintf(stderr, "fuzz: %zu parts: %s\n", parts, difference.c_str());
            fuzzFail("read unlike tinyobjloader");
        }
    }
    return 0;
}
