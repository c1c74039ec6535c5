// Breaking a message box's text into lines that fit the screen.
#include "sdlwin/win32/BoxText.h"

#include <algorithm>

namespace sdlwin {

namespace {

// Where a word too long for a line is best broken: after a path's separator, so that each
// line holds whole folder names.
bool separator(wchar_t c) {
    return c == L'/' || c == L'\\';
}

// One paragraph (no line breaks of its own) as lines of at most `columns`.
void wrapParagraph(std::wstring_view paragraph, std::size_t columns, std::wstring& out) {
    std::wstring line;
    auto endLine = [&] {
        out += line;
        out += L'\n';
        line.clear();
    };
    std::size_t at = 0;
    while (at < paragraph.size()) {
        const std::size_t wordEnd = std::min(paragraph.find(L' ', at), paragraph.size());
        std::wstring_view word = paragraph.substr(at, wordEnd - at);
        at = wordEnd + 1;
        if (word.empty()) {
            // Runs of spaces are kept inside a line, dropped at its start.
            if (!line.empty() && line.size() < columns) line += L' ';
            continue;
        }
        const std::size_t needed = line.empty() ? word.size() : line.size() + 1 + word.size();
        if (needed <= columns) {
            if (!line.empty()) line += L' ';
            line += word;
            continue;
        }
        if (!line.empty()) endLine();
        while (word.size() > columns) {
            std::size_t cut = columns;
            for (std::size_t i = columns; i > 1; --i) {
                if (separator(word[i - 1])) {
                    cut = i;
                    break;
                }
            }
            line = word.substr(0, cut);
            endLine();
            word.remove_prefix(cut);
        }
        line = word;
    }
    out += line;
}

}  // namespace

std::wstring wrapToColumns(std::wstring_view text, std::size_t columns) {
    columns = std::max<std::size_t>(columns, 1);
    std::wstring out;
    out.reserve(text.size() + text.size() / columns + 1);
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find(L'\n', at);
        // Trailing spaces before a break show nothing.
        std::wstring_view paragraph =
            text.substr(at, end == std::wstring_view::npos ? end : end - at);
        while (!paragraph.empty() && paragraph.back() == L' ') paragraph.remove_suffix(1);
        wrapParagraph(paragraph, columns, out);
        if (end == std::wstring_view::npos) break;
        out += L'\n';
        at = end + 1;
    }
    return out;
}

std::size_t boxColumnsFor(int screenWidth) {
    // SDL's box draws in a font about 7 pixels a character; 9 leaves room for wide ones,
    // and the box keeps a margin of the screen on either side.
    constexpr int pixelsPerColumn = 9;
    constexpr std::size_t fewestColumns = 30;
    if (screenWidth <= 0) return 80;
    const std::size_t columns = static_cast<std::size_t>(screenWidth * 3 / 4 / pixelsPerColumn);
    return std::max(columns, fewestColumns);
}

}  // namespace sdlwin
