// UTF-8 and UTF-16 through the system's own conversions, refusing what would change.
#include "platform/Utf8Path.h"

#ifdef _WIN32

#include "platform/win32.h"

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

#endif
