// The OpenGL values the program relies on, in one place; the WGL ones are in
// platform/wgl.h, shared with the Linux layer that answers them.
#pragma once

#include "platform/win32.h"

namespace glc {

// Each constant carries the type of the parameter it is passed to: GLint for texture filters and
// wrap modes, as glSamplerParameteri takes its value, and GLenum for most others.
constexpr GLboolean GL_FALSE = 0;
constexpr GLboolean GL_TRUE = 1;
constexpr GLenum GL_DEPTH_TEST = 0x0B71;
constexpr GLenum GL_CULL_FACE = 0x0B44;
constexpr GLenum GL_CW = 0x0900;
constexpr GLenum GL_CCW = 0x0901;
constexpr GLenum GL_BACK = 0x0405;
// The three buffer bits are separate flags joined with |: 0x0100, 0x0400 and 0x4000 make 0x4500,
// which beginScene passes to a single glClear.
constexpr GLbitfield GL_DEPTH_BUFFER_BIT = 0x00000100;
constexpr GLbitfield GL_STENCIL_BUFFER_BIT = 0x00000400;
constexpr GLbitfield GL_COLOR_BUFFER_BIT = 0x00004000;
constexpr GLenum GL_POINTS = 0x0000;
constexpr GLenum GL_LINES = 0x0001;
constexpr GLenum GL_TRIANGLES = 0x0004;
// How a face is filled, and how its lines are kept in front of it (the edges over a model).
constexpr GLenum GL_FRONT_AND_BACK = 0x0408;
constexpr GLenum GL_LINE = 0x1B01;
constexpr GLenum GL_FILL = 0x1B02;
constexpr GLenum GL_POLYGON_OFFSET_LINE = 0x2A02;
constexpr GLenum GL_LESS = 0x0201;
constexpr GLenum GL_LEQUAL = 0x0203;
constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
constexpr GLenum GL_UNSIGNED_INT = 0x1405;
constexpr GLenum GL_UNSIGNED_SHORT = 0x1403;
constexpr GLenum GL_FLOAT = 0x1406;
constexpr GLenum GL_RGB = 0x1907;
constexpr GLenum GL_RGBA = 0x1908;
constexpr GLenum GL_BGRA = 0x80E1;
constexpr GLenum GL_TEXTURE_2D = 0x0DE1;
constexpr GLenum GL_MAX_TEXTURE_SIZE = 0x0D33;
constexpr GLenum GL_TEXTURE_CUBE_MAP = 0x8513;
// The six cube faces have consecutive values, so face i is this plus i, from 0x8515 to 0x851A.
constexpr GLenum GL_TEXTURE_CUBE_MAP_POSITIVE_X = 0x8515;
constexpr GLenum GL_TEXTURE_CUBE_MAP_SEAMLESS = 0x884F;
constexpr GLenum GL_TEXTURE_MAX_LEVEL = 0x813D;
constexpr GLint GL_RGB16F = 0x881B;
// Both alignments start at 4 in a new context: a row of three RGB pixels, 9 bytes, then counts as
// 12, so tightly packed rows need 1.
constexpr GLenum GL_UNPACK_ALIGNMENT = 0x0CF5;
constexpr GLenum GL_PACK_ALIGNMENT = 0x0D05;
// glActiveTexture takes GL_TEXTURE0 + n, while a sampler uniform and glBindSampler take the plain
// n.
constexpr GLenum GL_TEXTURE0 = 0x84C0;
constexpr GLenum GL_TEXTURE_MAG_FILTER = 0x2800;
constexpr GLenum GL_TEXTURE_MIN_FILTER = 0x2801;
constexpr GLenum GL_TEXTURE_WRAP_S = 0x2802;
constexpr GLenum GL_TEXTURE_WRAP_T = 0x2803;
// A magnification filter can only be GL_LINEAR or GL_NEAREST; the mipmap forms are for
// minification, their first word filtering within a level and their last between levels.
constexpr GLint GL_LINEAR = 0x2601;
constexpr GLint GL_LINEAR_MIPMAP_LINEAR = 0x2703;
constexpr GLint GL_LINEAR_MIPMAP_NEAREST = 0x2701;
constexpr GLint GL_REPEAT = 0x2901;
constexpr GLint GL_NEAREST = 0x2600;
constexpr GLint GL_NEAREST_MIPMAP_NEAREST = 0x2700;
constexpr GLint GL_NEAREST_MIPMAP_LINEAR = 0x2702;
constexpr GLint GL_CLAMP_TO_EDGE = 0x812F;
constexpr GLint GL_MIRRORED_REPEAT = 0x8370;
constexpr GLenum GL_ARRAY_BUFFER = 0x8892;
constexpr GLenum GL_ELEMENT_ARRAY_BUFFER = 0x8893;
constexpr GLenum GL_STATIC_DRAW = 0x88E4;
constexpr GLenum GL_FRAGMENT_SHADER = 0x8B30;
constexpr GLenum GL_VERTEX_SHADER = 0x8B31;
constexpr GLenum GL_COMPILE_STATUS = 0x8B81;
constexpr GLenum GL_LINK_STATUS = 0x8B82;
constexpr GLenum GL_CURRENT_PROGRAM = 0x8B8D;
// The length counts the terminating zero, and is 0 when there is no log.
constexpr GLenum GL_INFO_LOG_LENGTH = 0x8B84;
constexpr GLenum GL_RGBA8 = 0x8058;
constexpr GLint GL_SRGB8_ALPHA8 = 0x8C43;
constexpr GLenum GL_BLEND = 0x0BE2;
// Values are distinct only within one kind of parameter: GL_ONE equals GL_LINES, so a mix-up still
// compiles.
constexpr GLenum GL_ONE = 1;
constexpr GLenum GL_SRC_ALPHA = 0x0302;
constexpr GLenum GL_ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr GLenum GL_DEPTH24_STENCIL8 = 0x88F0;
// Binding to GL_FRAMEBUFFER sets both the read and the draw binding, as GlFramebuffers::bind does;
// a blit between two framebuffers needs the separate targets.
constexpr GLenum GL_FRAMEBUFFER = 0x8D40;
constexpr GLenum GL_READ_FRAMEBUFFER = 0x8CA8;
constexpr GLenum GL_DRAW_FRAMEBUFFER = 0x8CA9;
constexpr GLenum GL_RENDERBUFFER = 0x8D41;
constexpr GLenum GL_COLOR_ATTACHMENT0 = 0x8CE0;
constexpr GLenum GL_DEPTH_STENCIL_ATTACHMENT = 0x821A;
constexpr GLenum GL_FRAMEBUFFER_COMPLETE = 0x8CD5;
constexpr GLenum GL_MAX_RENDERBUFFER_SIZE = 0x84E8;
constexpr GLenum GL_MAX_SAMPLES = 0x8D57;
constexpr GLenum GL_DYNAMIC_DRAW = 0x88E8;
constexpr GLenum GL_TEXTURE_BUFFER = 0x8C2A;
constexpr GLenum GL_MAX_TEXTURE_BUFFER_SIZE = 0x8C2B;
constexpr GLenum GL_RGBA32F = 0x8814;
constexpr GLenum GL_RGB32F = 0x8815;
constexpr GLenum GL_R32F = 0x822E;

}  // namespace glc
