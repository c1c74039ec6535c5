// Writing every byte of a buffer through calls that may each take only part of it.
#pragma once

#include <cerrno>
#include <cstddef>

// Hands all count bytes to writeSome(bytes, count), which returns how many of them it
// took, or -1 with errno set. What a call leaves (a pipe, a signal or a file's size limit
// can stop one part way) goes to the next call, and a call interrupted by a signal
// (EINTR) is made again. False when a call fails, errno saying why. A call that takes
// none of the bytes is ENOSPC: a file takes nothing only when it has no room, and asking
// again would never end.
template <typename WriteSome>
bool writeAllThrough(WriteSome&& writeSome, const void* data, std::size_t count) {
    const char* bytes = static_cast<const char*>(data);
    while (count > 0) {
        const long long written = writeSome(bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// The same through the runtime's write on a descriptor (on Windows _write, in parts its
// unsigned count can hold).
bool writeAll(int descriptor, const void* bytes, std::size_t count);
