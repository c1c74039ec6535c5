// One vertex as the program uploads it: position, texture coordinates, normal.
#pragma once

struct ModelVertex {
    float x, y, z;
    float tu, tv;
    float nx, ny, nz;
};
// The GL vertex layout takes the stride and offsets from this exact packing.
static_assert(sizeof(ModelVertex) == 32, "ModelVertex must be eight packed floats");
