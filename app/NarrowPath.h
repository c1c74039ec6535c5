// A wide path as the runtime's narrow file calls take it.
#pragma once

#include <cstddef>

// The path in the system's code page, terminated; false when it does not fit
// in `capacity` bytes or a character has no form there (no path is guessed).
bool toNarrowPath(const wchar_t* wide, char* narrow, std::size_t capacity);
