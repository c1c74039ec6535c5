// What a driver said of a shader's compile or a program's link.
#pragma once

#include <memory>

#include "gl/GlEntryPoints.h"

// A shader's or program's info log, NUL-terminated even when the driver writes nothing;
// null when there is no room for it.
std::unique_ptr<char[]> readInfoLog(PFN_glGetShaderiv getValue, PFN_glGetShaderInfoLog getLog,
                                    GLuint object);
