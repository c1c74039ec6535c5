// A wide path or text as the program keeps it: UTF-8 on both platforms (the system's
// code page on Linux; on Windows the program's own, turned back into UTF-16 wherever a
// file is opened), so any name the system can give comes through.
#pragma once

#include <cstddef>

// The path, terminated; false when it does not fit in `capacity` bytes or holds what
// has no UTF-8 form (a lone surrogate on Windows): no path is guessed.
bool toNarrowPath(const wchar_t* wide, char* narrow, std::size_t capacity);

// A text to show: as toNarrowPath, but what has no form is replaced, never refused.
bool toNarrowText(const wchar_t* wide, char* narrow, std::size_t capacity);
