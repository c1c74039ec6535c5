// Wide Win32 strings to and from the UTF-8 that SDL, stderr and file names take.
#pragma once

#include <string>
#include <string_view>

namespace sdlwin {

// wchar_t is UTF-32 on Linux; anything that is not a code point becomes U+FFFD.
std::string toUtf8(std::wstring_view text);

// File names and arguments are bytes on Linux, not always UTF-8. A byte that
// starts no valid sequence becomes U+DC80 + byte (and back), so any name
// survives the trip through a wide string unchanged.
std::wstring fromUtf8Escaped(std::string_view bytes);
std::string toUtf8Escaped(std::wstring_view text);

}  // namespace sdlwin
