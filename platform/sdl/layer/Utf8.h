// Wide Win32 strings to the UTF-8 SDL and stderr take.
#pragma once

#include <string>
#include <string_view>

namespace sdlwin {

// wchar_t is UTF-32 on Linux; anything that is not a code point becomes U+FFFD.
std::string toUtf8(std::wstring_view text);

}  // namespace sdlwin
