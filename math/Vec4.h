// Four-component float vector; colours store r, g, b, a in x, y, z, w.
#pragma once

struct Vec4 {
    float x, y, z, w;
};
