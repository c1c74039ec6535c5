// The small font the viewer writes its own lines in, compiled into the program: 5 x 7 pixels a
// character, for the printable ASCII characters.
#pragma once

namespace bitmapFont {

inline constexpr int glyphWidth = 5;
inline constexpr int glyphHeight = 7;
// The first and last characters the font has; any other is drawn as '?'.
inline constexpr char first = ' ';
inline constexpr char last = '~';

// Whether the character's pixel at column x (0 left) and row y (0 top) is set.
bool pixelSet(char c, int x, int y);

}  // namespace bitmapFont
