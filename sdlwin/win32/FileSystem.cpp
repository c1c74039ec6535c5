// The program's own file, and what a path names.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "platform/win32.h"
#include "sdlwin/layer/Utf8.h"

using namespace sdlwin;

// Truncated to size - 1 characters and terminated, as on Windows.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    if (module != nullptr || fileName == nullptr || size == 0) return 0;
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminator and cuts long paths silently, so a result that fills the buffer
    // counts as failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return 0;
    const std::wstring wide =
        fromUtf8Escaped(std::string_view(path, static_cast<std::size_t>(length)));
    const std::size_t copied = std::min<std::size_t>(wide.size(), size - 1);
    std::wmemcpy(fileName, wide.c_str(), copied);
    fileName[copied] = L'\0';
    // A return equal to size marks a cut name: with size 5, four characters return 4, while five
    // copy four and return 5.
    return static_cast<DWORD>(wide.size() < size ? copied : size);
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
    constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
    struct stat status {};
    // stat follows symbolic links, so a link to a directory reports as a directory and a dangling
    // one as invalid.
    if (fileName == nullptr || stat(toUtf8Escaped(fileName).c_str(), &status) != 0) {
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}
