// The frame step: how far the model turns between two frames, in radians.
#pragma once

#include "math/MatrixBuilders.h"

constexpr double TWO_PI = 6.283185307179586;

// One degree per frame, kept within one full turn. The angle is in radians, so
// it wraps at 2 pi: any other bound would make the model jump at the wrap.
constexpr float advanceRotation(float angle) {
    float next = static_cast<float>(angle + DEG_TO_RAD);
    if (next > TWO_PI) next = static_cast<float>(next - TWO_PI);
    return next;
}
