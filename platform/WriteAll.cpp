// Writing a whole buffer to a descriptor with the runtime's own write.
#include "platform/WriteAll.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

bool writeAll(int descriptor, const void* bytes, std::size_t count) {
    return writeAllThrough(
        [descriptor](const char* part, std::size_t size) -> long long {
#ifdef _WIN32
            constexpr std::size_t largestPart = std::size_t{1} << 30;
            return _write(descriptor, part,
                          static_cast<unsigned>(size < largestPart ? size : largestPart));
#else
            return ::write(descriptor, part, size);
#endif
        },
        bytes, count);
}
