// The OpenGL and WGL functions fetched from the driver at run time: one list of
// names, their types, and the table that holds them.
#pragma once

#include <cstddef>
#include <iterator>

#include "platform/win32.h"

using GLchar = char;
using GLsizeiptr = std::ptrdiff_t;

using PFN_wglChoosePixelFormatARB = BOOL(WINAPI*)(HDC dc, const int* intAttributes,
                                                  const FLOAT* floatAttributes, UINT maxFormats,
                                                  int* formats, UINT* formatCount);
using PFN_wglCreateContextAttribsARB = HGLRC(WINAPI*)(HDC dc, HGLRC shareContext,
                                                      const int* attributes);
using PFN_wglSwapIntervalEXT = BOOL(WINAPI*)(int interval);
using PFN_glAttachShader = void(APIENTRY*)(GLuint program, GLuint shader);
using PFN_glBindBuffer = void(APIENTRY*)(GLenum target, GLuint buffer);
using PFN_glBindVertexArray = void(APIENTRY*)(GLuint array);
using PFN_glBufferData = void(APIENTRY*)(GLenum target, GLsizeiptr size, const void* data,
                                         GLenum usage);
using PFN_glCompileShader = void(APIENTRY*)(GLuint shader);
using PFN_glCreateProgram = GLuint(APIENTRY*)();
using PFN_glCreateShader = GLuint(APIENTRY*)(GLenum type);
using PFN_glDeleteBuffers = void(APIENTRY*)(GLsizei count, const GLuint* buffers);
using PFN_glDeleteProgram = void(APIENTRY*)(GLuint program);
using PFN_glDeleteShader = void(APIENTRY*)(GLuint shader);
using PFN_glDeleteVertexArrays = void(APIENTRY*)(GLsizei count, const GLuint* arrays);
using PFN_glDetachShader = void(APIENTRY*)(GLuint program, GLuint shader);
using PFN_glEnableVertexAttribArray = void(APIENTRY*)(GLuint index);
using PFN_glGenBuffers = void(APIENTRY*)(GLsizei count, GLuint* buffers);
using PFN_glGenVertexArrays = void(APIENTRY*)(GLsizei count, GLuint* arrays);
using PFN_glGetAttribLocation = GLint(APIENTRY*)(GLuint program, const GLchar* name);
using PFN_glGetProgramInfoLog = void(APIENTRY*)(GLuint program, GLsizei bufferSize, GLsizei* length,
                                                GLchar* log);
using PFN_glGetProgramiv = void(APIENTRY*)(GLuint program, GLenum name, GLint* value);
using PFN_glGetShaderInfoLog = void(APIENTRY*)(GLuint shader, GLsizei bufferSize, GLsizei* length,
                                               GLchar* log);
using PFN_glGetShaderiv = void(APIENTRY*)(GLuint shader, GLenum name, GLint* value);
using PFN_glLinkProgram = void(APIENTRY*)(GLuint program);
using PFN_glShaderSource = void(APIENTRY*)(GLuint shader, GLsizei count,
                                           const GLchar* const* strings, const GLint* lengths);
using PFN_glUseProgram = void(APIENTRY*)(GLuint program);
using PFN_glVertexAttribPointer = void(APIENTRY*)(GLuint index, GLint size, GLenum type,
                                                  GLboolean normalized, GLsizei stride,
                                                  const void* offset);
using PFN_glBindAttribLocation = void(APIENTRY*)(GLuint program, GLuint index, const GLchar* name);
using PFN_glGetUniformLocation = GLint(APIENTRY*)(GLuint program, const GLchar* name);
using PFN_glUniformMatrix4fv = void(APIENTRY*)(GLint location, GLsizei count, GLboolean transpose,
                                               const GLfloat* value);
using PFN_glActiveTexture = void(APIENTRY*)(GLenum texture);
using PFN_glUniform1i = void(APIENTRY*)(GLint location, GLint value);
using PFN_glGenerateMipmap = void(APIENTRY*)(GLenum target);
using PFN_glDisableVertexAttribArray = void(APIENTRY*)(GLuint index);
using PFN_glUniform3fv = void(APIENTRY*)(GLint location, GLsizei count, const GLfloat* value);
using PFN_glUniform4fv = void(APIENTRY*)(GLint location, GLsizei count, const GLfloat* value);

// The one list of entry points, in the order they are fetched. Adding a
// function is one line here and one type above.
#define TORVEX_GL_ENTRY_POINTS(X) \
    X(wglChoosePixelFormatARB)    \
    X(wglCreateContextAttribsARB) \
    X(wglSwapIntervalEXT)         \
    X(glAttachShader)             \
    X(glBindBuffer)               \
    X(glBindVertexArray)          \
    X(glBufferData)               \
    X(glCompileShader)            \
    X(glCreateProgram)            \
    X(glCreateShader)             \
    X(glDeleteBuffers)            \
    X(glDeleteProgram)            \
    X(glDeleteShader)             \
    X(glDeleteVertexArrays)       \
    X(glDetachShader)             \
    X(glEnableVertexAttribArray)  \
    X(glGenBuffers)               \
    X(glGenVertexArrays)          \
    X(glGetAttribLocation)        \
    X(glGetProgramInfoLog)        \
    X(glGetProgramiv)             \
    X(glGetShaderInfoLog)         \
    X(glGetShaderiv)              \
    X(glLinkProgram)              \
    X(glShaderSource)             \
    X(glUseProgram)               \
    X(glVertexAttribPointer)      \
    X(glBindAttribLocation)       \
    X(glGetUniformLocation)       \
    X(glUniformMatrix4fv)         \
    X(glActiveTexture)            \
    X(glUniform1i)                \
    X(glGenerateMipmap)           \
    X(glDisableVertexAttribArray) \
    X(glUniform3fv)               \
    X(glUniform4fv)

struct GlEntryPoints {
#define TORVEX_DECLARE_ENTRY(name) PFN_##name name = nullptr;
    TORVEX_GL_ENTRY_POINTS(TORVEX_DECLARE_ENTRY)
#undef TORVEX_DECLARE_ENTRY
};

// The names in fetch order, for tests and diagnostics.
inline constexpr const char* glEntryPointNames[] = {
#define TORVEX_NAME_ENTRY(name) #name,
    TORVEX_GL_ENTRY_POINTS(TORVEX_NAME_ENTRY)
#undef TORVEX_NAME_ENTRY
};
inline constexpr std::size_t glEntryPointCount = std::size(glEntryPointNames);
