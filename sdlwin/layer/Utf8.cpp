// UTF-32 to UTF-8 and back, with escapes for bytes that are not UTF-8.
#include "sdlwin/layer/Utf8.h"

namespace sdlwin {

namespace {

// Text is converted one character at a time between UTF-8 bytes and wide strings that hold one
// code point per wchar_t. One helper decodes and validates a sequence, another encodes a code
// point, and the public functions loop over them. An undecodable byte travels as a value from
// U+DC80 to U+DCFF; these are surrogates, which no valid sequence yields, so they cannot be
// mistaken for decoded text. Only the escaped conversion turns them back into bytes, while the
// plain one writes U+FFFD for them.
constexpr char32_t replacementCharacter = 0xFFFD;

bool isCodePoint(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

void append(std::string& out, char32_t c) {
    auto byte = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        // U+00E9, for example, gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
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

constexpr char32_t escapeBase = 0xDC00;

// Escapes start at 0x80 because a lower byte is a complete sequence by itself and never fails to
// decode.
bool isEscapedByte(char32_t c) {
    return c >= escapeBase + 0x80 && c <= escapeBase + 0xFF;
}

// The length of the valid sequence starting at bytes[at] and its code point;
// 0 when none starts there.
std::size_t sequenceAt(std::string_view bytes, std::size_t at, char32_t& point) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // The smallest value that needs this length. The bytes C0 80 decode to 0, below 0x80, and are
    // refused as overlong.
    char32_t minimum = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, point = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // Checked before the continuation bytes are read, so a sequence cut off by the end of the
    // input is not read past it.
    if (at + length > bytes.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms and surrogates are not UTF-8: they stay escaped bytes.
    return point >= minimum && isCodePoint(point) ? length : 0;
}

}  // namespace

std::wstring fromUtf8Escaped(std::string_view bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t point = 0;
        const std::size_t length = sequenceAt(bytes, at, point);
        if (length == 0) {
            point = escapeBase + static_cast<unsigned char>(bytes[at]);
        }
        text.push_back(static_cast<wchar_t>(point));
        // A failure skips one byte only, so E2 41 becomes U+DCE2 followed by a normal A.
        at += length == 0 ? 1 : length;
    }
    return text;
}

std::string toUtf8Escaped(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t unit : text) {
        const auto c = static_cast<char32_t>(unit);
        // This test must come first: isCodePoint rejects surrogates, and the byte would be lost to
        // U+FFFD.
        if (isEscapedByte(c)) {
            out.push_back(static_cast<char>(c - escapeBase));
        } else {
            append(out, isCodePoint(c) ? c : replacementCharacter);
        }
    }
    return out;
}

std::string toUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t unit : text) {
        const auto c = static_cast<char32_t>(unit);
        append(out, isCodePoint(c) ? c : replacementCharacter);
    }
    return out;
}

}  // namespace sdlwin
