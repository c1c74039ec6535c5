// The full path of a file that exists, for telling the user where to find it.
#pragma once

#include <cstddef>

// The absolute path of `path` (the working folder's, for a relative one), in the
// program's own encoding (UTF-8 on Windows); false when the system cannot say or it
// does not fit.
bool fullPathOf(const char* path, char* full, std::size_t capacity);
