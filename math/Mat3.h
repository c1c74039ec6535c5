// Row-major 3x3 float matrix; element (r, c) lives at index 3r + c.
#pragma once

struct Mat3 {
    float m[9];
};
