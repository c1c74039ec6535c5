// Text with its line breaks written as a Windows editor saves them, for tests and fuzz targets.
#pragma once

#include <string>
#include <string_view>

// The text with every LF written as CR LF.
inline std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}
