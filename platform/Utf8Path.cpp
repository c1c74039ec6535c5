// UTF-8 and UTF-16 through the system's own conversions, refusing what would change.
#include "platform/Utf8Path.h"

#ifdef _WIN32

#include "platform/win32.h"

// Converts terminated strings between UTF-8 and wide characters, refusing malformed input and
// results that do not fit. On Windows the system calls do the work; elsewhere a decoder here
// writes one wide character for each code point.
bool utf8ToWide(const char* text, wchar_t* wide, std::size_t capacity) {
    const int written = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide,
                                            static_cast<int>(capacity));
    return written > 0;
}

bool wideToUtf8(const wchar_t* text, char* narrow, std::size_t capacity) {
    const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, narrow,
                                            static_cast<int>(capacity), nullptr, nullptr);
    return written > 0;
}

bool utf8ToWindowText(const char* text, wchar_t* wide, std::size_t capacity) {
    return utf8ToWide(text, wide, capacity);
}

#else

bool utf8ToWindowText(const char* text, wchar_t* wide, std::size_t capacity) {
    std::size_t length = 0;
    for (const auto* c = reinterpret_cast<const unsigned char*>(text); *c != 0;) {
        // The sequence's length and its lead byte's bits, from the lead byte.
        const int extra = *c < 0x80 ? 0 : *c >= 0xF0 ? 3 : *c >= 0xE0 ? 2 : *c >= 0xC2 ? 1 : -1;
        if (extra < 0 || *c >= 0xF5) return false;
        // The mask keeps the lead byte's payload: E2 82 AC starts as 2, and its two following
        // bytes make it 0x20AC.
        char32_t point = extra == 0 ? *c : *c & (0x3F >> extra);
        ++c;
        for (int i = 0; i < extra; ++i, ++c) {
            // The terminator fails this test too, so a text cut off inside a sequence is never
            // read past its end.
            if ((*c & 0xC0) != 0x80) return false;
            point = (point << 6) | (*c & 0x3F);
        }
        // Refuses overlong forms: E0 80 80 decodes to 0, below the 0x800 that three bytes must
        // reach.
        constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (point < smallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        if (length + 1 >= capacity) return false;
        wide[length++] = static_cast<wchar_t>(point);
    }
    // Only an empty text gets here with no capacity, as the loop's own check never ran.
    if (capacity == 0) return false;
    wide[length] = L'\0';
    return true;
}

#endif
