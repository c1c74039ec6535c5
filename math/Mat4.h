// Row-major 4x4 float matrix for row vectors (p' = p * M); element (r, c) lives at index 4r + c.
#pragma once

struct Mat4 {
    float m[16];

    // Row vectors on the left make this index order exactly what the shaders expect,
    // so the array is uploaded untransposed.
    const float* data() const { return m; }
};
