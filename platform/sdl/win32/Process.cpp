// The process's command line, standard streams, own file and file attributes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/layer/LayerState.h"
#include "platform/sdl/layer/Utf8.h"
#include "platform/sdl/win32/Process.h"

namespace sdlwin {

namespace {

bool needsQuotes(std::wstring_view argument) {
    return argument.empty() || argument.find_first_of(L" \t\"") != std::wstring_view::npos;
}

// Quoted as the runtime's own splitting undoes: backslashes count only before a quote.
void appendQuoted(std::wstring& line, std::wstring_view argument) {
    if (!needsQuotes(argument)) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

// The runtime's rules: the program name ends at the first blank outside
// quotes and knows no escapes; in the arguments, 2n backslashes and a quote
// give n backslashes and toggle quoting, 2n+1 give n and a literal quote.
std::vector<std::wstring> splitCommandLine(const wchar_t* line) {
    std::vector<std::wstring> arguments;
    std::wstring program;
    bool quoted = false;
    for (; *line != L'\0' && (quoted || !isBlank(*line)); ++line) {
        if (*line == L'"') {
            quoted = !quoted;
        } else {
            program += *line;
        }
    }
    arguments.push_back(program);
    for (;;) {
        while (isBlank(*line)) ++line;
        if (*line == L'\0') break;
        std::wstring argument;
        quoted = false;
        while (*line != L'\0' && (quoted || !isBlank(*line))) {
            std::size_t backslashes = 0;
            while (*line == L'\\') ++backslashes, ++line;
            if (*line == L'"') {
                argument.append(backslashes / 2, L'\\');
                if (backslashes % 2 == 1) {
                    argument += L'"';
                } else if (quoted && line[1] == L'"') {
                    argument += L'"';  // "" inside quotes is a literal quote
                    ++line;
                } else {
                    quoted = !quoted;
                }
                ++line;
            } else {
                argument.append(backslashes, L'\\');
                if (*line != L'\0' && (quoted || !isBlank(*line))) argument += *line++;
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

}  // namespace

namespace process {

void setArguments(int argc, char** argv) {
    std::wstring line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += L' ';
        appendQuoted(line, fromUtf8Escaped(argv[i]));
    }
    layer().process.commandLine = std::move(line);
}

void holdMissingStreams() {
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1) continue;
        layer().process.streamMissing[descriptor] = true;
        // open() takes the lowest free number: this very one.
        open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    }
}

}  // namespace process

}  // namespace sdlwin

using namespace sdlwin;

LPWSTR GetCommandLineW() {
    return layer().process.commandLine.data();
}

// One block: the pointers, then the strings they point at, as shell32 hands out.
LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* argumentCount) {
    if (argumentCount == nullptr) return nullptr;
    const std::vector<std::wstring> arguments =
        splitCommandLine(commandLine != nullptr ? commandLine : L"");
    std::size_t characters = 0;
    for (const std::wstring& argument : arguments) characters += argument.size() + 1;
    const std::size_t pointerBytes = (arguments.size() + 1) * sizeof(LPWSTR);
    void* block = std::malloc(pointerBytes + characters * sizeof(wchar_t));
    if (block == nullptr) return nullptr;
    auto** pointers = static_cast<LPWSTR*>(block);
    auto* text = reinterpret_cast<wchar_t*>(static_cast<char*>(block) + pointerBytes);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        pointers[i] = text;
        std::wmemcpy(text, arguments[i].c_str(), arguments[i].size() + 1);
        text += arguments[i].size() + 1;
    }
    pointers[arguments.size()] = nullptr;
    *argumentCount = static_cast<int>(arguments.size());
    return pointers;
}

HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}

HANDLE GetStdHandle(DWORD which) {
    const int descriptor = which == STD_OUTPUT_HANDLE ? 1 : which == STD_ERROR_HANDLE ? 2 : -1;
    if (descriptor < 0) return INVALID_HANDLE_VALUE;
    // A stream the process was started without (closed by its parent) has no handle.
    if (layer().process.streamMissing[descriptor] || fcntl(descriptor, F_GETFD) == -1) {
        return nullptr;
    }
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x100 + descriptor));
}

// Truncated to size - 1 characters and terminated, as on Windows.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    if (module != nullptr || fileName == nullptr || size == 0) return 0;
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return 0;
    const std::wstring wide = fromUtf8Escaped(std::string_view(path, static_cast<std::size_t>(length)));
    const std::size_t copied = std::min<std::size_t>(wide.size(), size - 1);
    std::wmemcpy(fileName, wide.c_str(), copied);
    fileName[copied] = L'\0';
    return static_cast<DWORD>(wide.size() < size ? copied : size);
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
    constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
    struct stat status {};
    if (fileName == nullptr || stat(toUtf8Escaped(fileName).c_str(), &status) != 0) {
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

UINT GetACP() {
    return CP_UTF8;
}

// The narrow encoding on Linux is UTF-8, with escaped bytes put back: nothing
// is ever replaced by a default character.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR narrow,
                        int narrowSize, LPCSTR defaultChar, BOOL* usedDefaultChar) {
    if (codePage != CP_ACP || flags != 0 || defaultChar != nullptr || wide == nullptr ||
        narrowSize < 0) {
        return 0;
    }
    if (usedDefaultChar != nullptr) *usedDefaultChar = FALSE;
    const std::size_t length = wideLength < 0 ? std::wcslen(wide) + 1 : std::size_t(wideLength);
    const std::string bytes = toUtf8Escaped(std::wstring_view(wide, length));
    if (narrowSize == 0) return static_cast<int>(bytes.size());
    if (bytes.size() > static_cast<std::size_t>(narrowSize)) return 0;
    std::memcpy(narrow, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}
