// The runtime's checked fopen_s and mbstowcs_s: the runtime's own on Windows, ours elsewhere;
// and strtof in the classic "C" locale whatever the process's own.
#pragma once

#ifdef _WIN32

#include <stdio.h>
#include <stdlib.h>

#if defined(__MINGW32__) && !MINGW_HAS_SECURE_API
#error "mingw-w64 must declare fopen_s and mbstowcs_s (MINGW_HAS_SECURE_API)"
#endif

// The runtime starts every program in the "C" locale, and this program never leaves it.
inline float strtofClassic(const char* text, char** end) {
    return strtof(text, end);
}

#else  // the same two calls with the runtime's documented results

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

// A number written with '.' reads the same in a process whose locale writes ',': the
// reading is that of stream extraction in the classic locale.
inline float strtofClassic(const char* text, char** end) {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (classic == static_cast<locale_t>(0)) return std::strtof(text, end);
    return strtof_l(text, end, classic);
}

using errno_t = int;

inline errno_t fopen_s(std::FILE** file, const char* path, const char* mode) {
    if (file == nullptr) return EINVAL;
    *file = nullptr;
    if (path == nullptr || mode == nullptr) return EINVAL;
    errno = 0;
    *file = std::fopen(path, mode);
    if (*file == nullptr) return errno != 0 ? errno : EINVAL;
    return 0;
}

// Bytes of 0x80 and above are taken as Latin-1, one byte to one character, whatever the
// global locale: that is what the Windows runtime does in the "C" locale the program
// never leaves, so both builds turn the same bytes into the same text. Every byte thus
// converts, and EILSEQ cannot arise. A null dest with destCount 0 asks for the size
// needed (terminator included); the runtime's truncating count is not provided.
inline errno_t mbstowcs_s(std::size_t* converted, wchar_t* dest, std::size_t destCount,
                          const char* src, std::size_t count) {
    if (converted != nullptr) *converted = 0;
    if ((dest == nullptr) != (destCount == 0)) return EINVAL;
    if (dest != nullptr) dest[0] = L'\0';
    if (src == nullptr) return EINVAL;

    std::size_t length = 0;
    while (length < count && src[length] != '\0') ++length;
    if (dest == nullptr) {
        if (converted != nullptr) *converted = length + 1;
        return 0;
    }
    // The terminator must fit as well; a partial result is never left behind.
    if (length >= destCount) return ERANGE;

    for (std::size_t i = 0; i < length; ++i) {
        dest[i] = static_cast<wchar_t>(static_cast<unsigned char>(src[i]));
    }
    dest[length] = L'\0';
    if (converted != nullptr) *converted = length + 1;
    return 0;
}

#endif
