// The Linux process entry: hands over to WinMain as the Windows runtime does.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <string>

#include "platform/sdl/Video.h"
#include "platform/win32.h"

namespace {

// What Windows passes as lpCmdLine: the arguments after the program name, in
// one string, those with blanks quoted.
std::string commandLineArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!line.empty()) {
            line += ' ';
        }
        const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
        line += quote ? '"' + argument + '"' : argument;
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    // Video starts on first need, with these same hints; setting them here
    // covers anything SDL reads before that.
    sdlwin::video::setHints();
    std::string commandLine = commandLineArguments(argc, argv);
    const int exitCode =
        WinMain(GetModuleHandleW(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
    SDL_Quit();
    return exitCode;
}
