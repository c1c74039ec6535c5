// A colour as the display shows it: sRGB bytes, as a colour picker or "#4d4d4d" writes it.
#pragma once

struct DisplayColour {
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    bool operator==(const DisplayColour&) const = default;
};
