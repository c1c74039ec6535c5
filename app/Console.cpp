// Writing to stdout or stderr, or a box where the process has no such stream.
#include "app/Console.h"

#include <string>

#include <cerrno>
#include <cstdio>
#include <iterator>

#include "app/AppTexts.h"
#include "platform/crt.h"

bool hasStream(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool tell(DWORD stream, const char* text, int* writeError) {
    if (hasStream(stream)) {
        std::FILE* file = stream == STD_OUTPUT_HANDLE ? stdout : stderr;
        errno = 0;
        const bool written = std::fputs(text, file) >= 0 && std::fflush(file) == 0;
        if (!written && writeError != nullptr) *writeError = errno != 0 ? errno : EIO;
        return written;
    }
    wchar_t wide[4096];
    std::size_t converted = 0;
    if (mbstowcs_s(&converted, wide, std::size(wide), text, std::size(wide) - 1) != 0) {
        return true;
    }
    // A box needs no line end after its last line.
    for (std::size_t end = converted > 0 ? converted - 1 : 0; end > 0 && wide[end - 1] == L'\n';
         --end) {
        wide[end - 1] = L'\0';
    }
    MessageBoxW(nullptr, wide, appText::applicationName, MB_OK);
    return true;
}

void noteLine(const std::string& line) {
    if (hasStream(STD_ERROR_HANDLE)) tell(STD_ERROR_HANDLE, (line + "\n").c_str());
}
