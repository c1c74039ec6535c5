// The process's command line as Windows keeps it: main's arguments joined with
// the runtime's quoting, and split back by its rules.
#include "sdlwin/win32/CommandLine.h"

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "sdlwin/layer/LayerState.h"
#include "sdlwin/layer/Utf8.h"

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
