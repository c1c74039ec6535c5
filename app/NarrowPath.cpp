// Wide paths into the program's UTF-8, refusing any that would change on the way.
#include "app/NarrowPath.h"

#include "platform/win32.h"

namespace {

#ifdef _WIN32
constexpr UINT programCodePage = CP_UTF8;
// A lone surrogate has no UTF-8 form; asked to, the call refuses it rather than
// putting U+FFFD in its place.
constexpr DWORD refuseLossy = WC_ERR_INVALID_CHARS;
#else
// UTF-8 here; a byte of a name that is not UTF-8 comes back as it was.
constexpr UINT programCodePage = CP_ACP;
constexpr DWORD refuseLossy = 0;
#endif

bool convert(const wchar_t* wide, char* narrow, std::size_t capacity, DWORD flags) {
    const int written = WideCharToMultiByte(programCodePage, flags, wide, -1, narrow,
                                            static_cast<int>(capacity), nullptr, nullptr);
    return written > 1;
}

}  // namespace

bool toNarrowPath(const wchar_t* wide, char* narrow, std::size_t capacity) {
    return convert(wide, narrow, capacity, refuseLossy);
}

bool toNarrowText(const wchar_t* wide, char* narrow, std::size_t capacity) {
    return convert(wide, narrow, capacity, 0);
}
