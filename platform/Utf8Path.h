// On Windows the program keeps its paths and texts in UTF-8 and turns them into UTF-16
// where the system takes them, so every name the wide calls can open comes through.
#pragma once

#include <cstddef>

#ifdef _WIN32

// The UTF-8 text as UTF-16, terminated; false when it is not UTF-8 or does not fit in
// `capacity` characters.
bool utf8ToWide(const char* text, wchar_t* wide, std::size_t capacity);
// The UTF-16 text as UTF-8, terminated; false for a lone surrogate or when it does not
// fit in `capacity` bytes.
bool wideToUtf8(const wchar_t* text, char* narrow, std::size_t capacity);

#endif

// A UTF-8 text for a window-system call, on every platform: UTF-16 on Windows, a code
// point a character on Linux. False when it is not UTF-8 or does not fit in `capacity`.
bool utf8ToWindowText(const char* text, wchar_t* wide, std::size_t capacity);
