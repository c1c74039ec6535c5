// The framebuffer entry points: a second list of the same shape as gl/GlEntryPoints.h,
// fetched only when a framebuffer of the program's own is first made, so that a driver
// lacking one still starts the program and only refuses the framebuffer.
#pragma once

#include <cstddef>
#include <iterator>

#include "platform/win32.h"

// One row per entry point, in the order they are fetched:
// X(name, result, calling convention, (parameters)).
// clang-format off
#define TORVEX_FRAMEBUFFER_ENTRY_POINTS(X)                                                        \
    X(glGenFramebuffers, void, APIENTRY, (GLsizei count, GLuint* framebuffers))                   \
    X(glBindFramebuffer, void, APIENTRY, (GLenum target, GLuint framebuffer))                     \
    X(glFramebufferRenderbuffer, void, APIENTRY,                                                  \
      (GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint renderbuffer))         \
    X(glCheckFramebufferStatus, GLenum, APIENTRY, (GLenum target))                                \
    X(glDeleteFramebuffers, void, APIENTRY, (GLsizei count, const GLuint* framebuffers))          \
    X(glGenRenderbuffers, void, APIENTRY, (GLsizei count, GLuint* renderbuffers))                 \
    X(glBindRenderbuffer, void, APIENTRY, (GLenum target, GLuint renderbuffer))                   \
    X(glRenderbufferStorage, void, APIENTRY,                                                      \
      (GLenum target, GLenum internalFormat, GLsizei width, GLsizei height))                      \
    X(glDeleteRenderbuffers, void, APIENTRY, (GLsizei count, const GLuint* renderbuffers))   \
    X(glRenderbufferStorageMultisample, void, APIENTRY,                                           \
      (GLenum target, GLsizei samples, GLenum internalFormat, GLsizei width, GLsizei height))     \
    X(glBlitFramebuffer, void, APIENTRY,                                                          \
      (GLint sourceX0, GLint sourceY0, GLint sourceX1, GLint sourceY1, GLint destinationX0,       \
       GLint destinationY0, GLint destinationX1, GLint destinationY1, GLbitfield mask,            \
       GLenum filter))
// clang-format on

#define TORVEX_ENTRY_TYPE(name, result, convention, parameters) \
    using PFN_##name = result(convention*) parameters;
TORVEX_FRAMEBUFFER_ENTRY_POINTS(TORVEX_ENTRY_TYPE)
#undef TORVEX_ENTRY_TYPE

struct FramebufferEntryPoints {
#define TORVEX_ENTRY_MEMBER(name, result, convention, parameters) PFN_##name name = nullptr;
    TORVEX_FRAMEBUFFER_ENTRY_POINTS(TORVEX_ENTRY_MEMBER)
#undef TORVEX_ENTRY_MEMBER
};

// The names in fetch order, for tests and diagnostics.
inline constexpr const char* framebufferEntryPointNames[] = {
#define TORVEX_ENTRY_NAME(name, result, convention, parameters) #name,
    TORVEX_FRAMEBUFFER_ENTRY_POINTS(TORVEX_ENTRY_NAME)
#undef TORVEX_ENTRY_NAME
};
inline constexpr std::size_t framebufferEntryPointCount = std::size(framebufferEntryPointNames);
