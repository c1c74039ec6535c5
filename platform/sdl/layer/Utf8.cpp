// UTF-32 to UTF-8.
#include "platform/sdl/layer/Utf8.h"

namespace sdlwin {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

// Surrogates, 0xD800 to 0xDFFF, are excluded because UTF-8 may not encode them.
bool isCodePoint(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Expects a valid code point. U+20AC takes the three-byte branch and gives E2 82 AC.
void append(std::string& out, char32_t c) {
    auto byte = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 | (c >> 6));
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        byte(0xE0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3F));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string toUtf8(std::wstring_view text) {
    std::string out;
    // A lower bound, one byte per character; longer encodings make the string grow.
    out.reserve(text.size());
    for (wchar_t unit : text) {
        // A negative wchar_t turns into a value far above 0x10FFFF, and so is replaced too.
        const auto c = static_cast<char32_t>(unit);
        append(out, isCodePoint(c) ? c : replacementCharacter);
    }
    return out;
}

}  // namespace sdlwin
