// How long a path the program keeps may be, terminator included.
#pragma once

#include <cstddef>

inline constexpr std::size_t pathCapacity = 4096;
