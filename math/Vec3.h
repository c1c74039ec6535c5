// Three-component float vector used for positions, directions and Euler angles.
#pragma once

struct Vec3 {
    float x, y, z;
};
