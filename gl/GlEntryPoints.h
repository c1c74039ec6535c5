// The OpenGL and WGL functions fetched from the driver at run time: one list of
// their signatures, and the table and names it expands into.
#pragma once

#include <cstddef>
#include <iterator>

#include "platform/FunctionCast.h"
#include "platform/win32.h"

using GLchar = char;
using GLsizeiptr = std::ptrdiff_t;
using GLintptr = std::ptrdiff_t;

// One row per entry point, in the order they are fetched:
// X(name, result, calling convention, (parameters)). The wgl* functions are
// WINAPI and the gl* ones APIENTRY, as the system declares them (both are
// __stdcall on 32-bit Windows). Adding a function is one row.
#define TORVEX_GL_ENTRY_POINTS(X)                                                               \
    X(wglChoosePixelFormatARB, BOOL, WINAPI,                                                    \
      (HDC dc, const int* intAttributes, const FLOAT* floatAttributes, UINT maxFormats,         \
       int* formats, UINT* formatCount))                                                        \
    X(wglCreateContextAttribsARB, HGLRC, WINAPI,                                                \
      (HDC dc, HGLRC shareContext, const int* attributes))                                      \
    X(wglSwapIntervalEXT, BOOL, WINAPI, (int interval))                                         \
    X(glAttachShader, void, APIENTRY, (GLuint program, GLuint shader))                          \
    X(glBindBuffer, void, APIENTRY, (GLenum target, GLuint buffer))                             \
    X(glBindVertexArray, void, APIENTRY, (GLuint array))                                        \
    X(glBufferData, void, APIENTRY,                                                             \
      (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                         \
    X(glCompileShader, void, APIENTRY, (GLuint shader))                                         \
    X(glCreateProgram, GLuint, APIENTRY, ())                                                    \
    X(glCreateShader, GLuint, APIENTRY, (GLenum type))                                          \
    X(glDeleteBuffers, void, APIENTRY, (GLsizei count, const GLuint* buffers))                  \
    X(glDeleteProgram, void, APIENTRY, (GLuint program))                                        \
    X(glDeleteShader, void, APIENTRY, (GLuint shader))                                          \
    X(glDeleteVertexArrays, void, APIENTRY, (GLsizei count, const GLuint* arrays))              \
    X(glDetachShader, void, APIENTRY, (GLuint program, GLuint shader))                          \
    X(glEnableVertexAttribArray, void, APIENTRY, (GLuint index))                                \
    X(glGenBuffers, void, APIENTRY, (GLsizei count, GLuint * buffers))                          \
    X(glGenVertexArrays, void, APIENTRY, (GLsizei count, GLuint * arrays))                      \
    X(glGetAttribLocation, GLint, APIENTRY, (GLuint program, const GLchar* name))               \
    X(glGetProgramInfoLog, void, APIENTRY,                                                      \
      (GLuint program, GLsizei bufferSize, GLsizei * length, GLchar * log))                     \
    X(glGetProgramiv, void, APIENTRY, (GLuint program, GLenum name, GLint * value))             \
    X(glGetShaderInfoLog, void, APIENTRY,                                                       \
      (GLuint shader, GLsizei bufferSize, GLsizei * length, GLchar * log))                      \
    X(glGetShaderiv, void, APIENTRY, (GLuint shader, GLenum name, GLint * value))               \
    X(glLinkProgram, void, APIENTRY, (GLuint program))                                          \
    X(glShaderSource, void, APIENTRY,                                                           \
      (GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths))       \
    X(glUseProgram, void, APIENTRY, (GLuint program))                                           \
    X(glVertexAttribPointer, void, APIENTRY,                                                    \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,             \
       const void* offset))                                                                     \
    X(glBindAttribLocation, void, APIENTRY, (GLuint program, GLuint index, const GLchar* name)) \
    X(glGetUniformLocation, GLint, APIENTRY, (GLuint program, const GLchar* name))              \
    X(glUniformMatrix4fv, void, APIENTRY,                                                       \
      (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value))               \
    X(glActiveTexture, void, APIENTRY, (GLenum texture))                                        \
    X(glUniform1i, void, APIENTRY, (GLint location, GLint value))                               \
    X(glGenerateMipmap, void, APIENTRY, (GLenum target))                                        \
    X(glDisableVertexAttribArray, void, APIENTRY, (GLuint index))                               \
    X(glUniform3fv, void, APIENTRY, (GLint location, GLsizei count, const GLfloat* value))      \
    X(glUniform4fv, void, APIENTRY, (GLint location, GLsizei count, const GLfloat* value))      \
    X(glUniform1f, void, APIENTRY, (GLint location, GLfloat value))                             \
    X(glUniformMatrix3fv, void, APIENTRY,                                                       \
      (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value))               \
    X(glBlendFuncSeparate, void, APIENTRY,                                                      \
      (GLenum sourceColour, GLenum destinationColour, GLenum sourceAlpha,                       \
       GLenum destinationAlpha))                                                                \
    X(glGenSamplers, void, APIENTRY, (GLsizei count, GLuint * samplers))                        \
    X(glDeleteSamplers, void, APIENTRY, (GLsizei count, const GLuint* samplers))                \
    X(glBindSampler, void, APIENTRY, (GLuint unit, GLuint sampler))                             \
    X(glSamplerParameteri, void, APIENTRY, (GLuint sampler, GLenum name, GLint value))          \
    X(glDrawElementsInstanced, void, APIENTRY,                                                  \
      (GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances))        \
    X(glVertexAttribDivisor, void, APIENTRY, (GLuint index, GLuint divisor))                    \
    X(glVertexAttribIPointer, void, APIENTRY,                                                   \
      (GLuint index, GLint size, GLenum type, GLsizei stride, const void* offset))              \
    X(glTexBuffer, void, APIENTRY, (GLenum target, GLenum format, GLuint buffer))               \
    X(glBufferSubData, void, APIENTRY,                                                          \
      (GLenum target, GLintptr offset, GLsizeiptr size, const void* data))

// Turns one row into a function pointer type: the wglSwapIntervalEXT row becomes using
// PFN_wglSwapIntervalEXT = BOOL(WINAPI*)(int interval). A row's parameters stay in their own
// parentheses so that their commas don't split the macro argument. The calling convention is part
// of the type, because on 32-bit Windows a call made with the wrong one would leave the stack
// unbalanced.
#define TORVEX_ENTRY_TYPE(name, result, convention, parameters) \
    using PFN_##name = result(convention*) parameters;
// The types must be declared before the table below, whose members use them. The helper macro is
// undefined straight after each expansion, which lets gl/FramebufferEntryPoints.h define the same
// helper names for its own list, whichever header comes first.
TORVEX_GL_ENTRY_POINTS(TORVEX_ENTRY_TYPE)
#undef TORVEX_ENTRY_TYPE

struct GlEntryPoints {
// Each member has the function's own name, so a call reads like the GL call with the table in
// front, and the fetch macro can use the one name both for the member and, as a string, for the
// driver lookup. Members start null, and calling one before its fetch has succeeded is a call
// through a null pointer.
#define TORVEX_ENTRY_MEMBER(name, result, convention, parameters) PFN_##name name = nullptr;
    // A new row adds a member here, a name below and a fetch in GlDevice::loadEntryPoints, all in
    // the same order. It also makes the function a requirement: if the driver lacks it,
    // loadEntryPoints stops there and bootstrap returns false. A function the program can start
    // without belongs in a list fetched later, as the framebuffer ones are.
    TORVEX_GL_ENTRY_POINTS(TORVEX_ENTRY_MEMBER)
#undef TORVEX_ENTRY_MEMBER
};

// The names in fetch order, for tests and diagnostics.
inline constexpr const char* glEntryPointNames[] = {
#define TORVEX_ENTRY_NAME(name, result, convention, parameters) #name,
    TORVEX_GL_ENTRY_POINTS(TORVEX_ENTRY_NAME)
#undef TORVEX_ENTRY_NAME
};
// Taken from the array, so it follows the list when a row is added or removed. Index i, from 0 to
// the count less one, is the i-th function fetched; if a fetch stops at index i, the members
// before it are filled and the later ones keep the value they had.
inline constexpr std::size_t glEntryPointCount = std::size(glEntryPointNames);

// One entry fetched from the driver of the current context; only null counts as missing.
template <typename Function>
bool fetchEntryPoint(Function& entry, const char* name) {
    // A context must be current on the calling thread, or the lookup yields null. The type to cast
    // to is deduced from the member passed in, so name has to be that member's own name: nothing
    // checks the signature against the driver's function, and the fetch macros keep the two
    // together by building both from one row. Functions of OpenGL 1.1, such as glClear, are
    // exported by the system library and normally not found this way, so they are called directly
    // and have no row.
    entry = functionCast<Function>(wglGetProcAddress(name));
    // The entry has been overwritten by now even when the lookup failed, so a missing function
    // leaves null and not an older pointer. Callers use the result to stop at the first gap:
    // loadEntryPoints returns false, while the framebuffer fetch returns the missing name for its
    // failure message.
    return entry != nullptr;
}
