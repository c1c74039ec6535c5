// The system code page, UTF-8 on Linux, and the conversion to it.
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/win32.h"
#include "sdlwin/layer/Utf8.h"

using namespace sdlwin;

UINT GetACP() {
    return CP_UTF8;
}

// The narrow encoding on Linux is UTF-8, with escaped bytes put back: nothing
// is ever replaced by a default character.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR narrow,
                        int narrowSize, LPCSTR defaultChar, BOOL* usedDefaultChar) {
    if (codePage != CP_ACP || flags != 0 || defaultChar != nullptr || wide == nullptr ||
        narrowSize < 0) {
        return 0;
    }
    if (usedDefaultChar != nullptr) *usedDefaultChar = FALSE;
    const std::size_t length = wideLength < 0 ? std::wcslen(wide) + 1 : std::size_t(wideLength);
    const std::string bytes = toUtf8Escaped(std::wstring_view(wide, length));
    if (narrowSize == 0) return static_cast<int>(bytes.size());
    if (bytes.size() > static_cast<std::size_t>(narrowSize)) return 0;
    std::memcpy(narrow, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}
