// Writing to the process's stdout past the runtime's buffer, which a blocked write would
// hold locked (and which the runtime flushes, and so waits on, at exit).
#pragma once

#include <cstddef>

// Writes all of it to stdout, waiting as long as the stream makes it wait; false when
// the stream refuses it.
bool writeToStdout(const char* bytes, std::size_t count);
