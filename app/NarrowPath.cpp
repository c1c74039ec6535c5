// Wide paths into the system's code page, refusing any that would change on the way.
#include "app/NarrowPath.h"

#include "platform/win32.h"

bool toNarrowPath(const wchar_t* wide, char* narrow, std::size_t capacity) {
    // NOTE: where the code page is UTF-8 every character has a form, and the
    // call refuses to say whether a default was used: it fails if asked.
    BOOL lossy = FALSE;
    BOOL* askLossy = GetACP() == CP_UTF8 ? nullptr : &lossy;
    const int written = WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, static_cast<int>(capacity),
                                            nullptr, askLossy);
    return written > 1 && lossy == FALSE;
}
