// Reading a shader's or program's info log.
#include "scene/ShaderInfoLog.h"

#include <new>

#include "gl/GlConstants.h"

std::unique_ptr<char[]> readInfoLog(PFN_glGetShaderiv getValue, PFN_glGetShaderInfoLog getLog,
                                    GLuint object) {
    GLint logLength = 0;  // includes the log's terminating NUL
    getValue(object, glc::GL_INFO_LOG_LENGTH, &logLength);
    const GLsizei bufferSize = (logLength > 0 ? logLength : 0) + 1;
    std::unique_ptr<char[]> log(new (std::nothrow) char[bufferSize]());
    if (log) getLog(object, bufferSize, nullptr, log.get());
    return log;
}
