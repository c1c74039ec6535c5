// A message box's text broken into lines that fit the screen: SDL's box shows each line
// whole, however long, where Windows' box wraps its text to the screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sdlwin {

// Lines of at most `columns` characters (at least one a line): broken at spaces, the
// text's own line breaks kept, and a word longer than a line (a path, mostly) broken after
// its last separator that fits, else where the line is full. Nothing but the spaces at the
// breaks is lost.
std::wstring wrapToColumns(std::wstring_view text, std::size_t columns);

// How many characters a line of the box may hold on a screen this many pixels wide.
std::size_t boxColumnsFor(int screenWidth);

}  // namespace sdlwin
