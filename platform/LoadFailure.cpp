// Describing a failed load and telling the user about it.
#include "platform/LoadFailure.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/crt.h"
#include "platform/win32.h"

void LoadFailure::set(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
}

void formatLoadFailure(const char* path, const LoadFailure& failure,
                       char (&line)[loadFailureLineCapacity]) {
    std::snprintf(line, sizeof line, "torvex: %s: %s", path, failure.text());
}

void reportLoadFailure(const char* path, const LoadFailure& failure) {
    if (failure.empty()) return;
    char line[loadFailureLineCapacity + 1];
    char text[loadFailureLineCapacity];
    formatLoadFailure(path, failure, text);
    std::snprintf(line, sizeof line, "%s\n", text);
    std::fputs(line, stderr);
    std::fflush(stderr);
#ifdef _WIN32
    // A program without a console still shows the line in a debugger.
    wchar_t wide[sizeof line];
    std::size_t converted = 0;
    if (mbstowcs_s(&converted, wide, sizeof line, line, sizeof line - 1) == 0) {
        OutputDebugStringW(wide);
    }
#endif
}
