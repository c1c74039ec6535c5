// The program's entry: read the command line, then start, run, stop. Every
// run exits with 0; a command line that asks for no run exits 0 or, refused, 2.
#include <cstdio>
#include <new>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Console.h"
#include "app/DataFolder.h"

namespace {

constexpr int refusedExitCode = 2;

// False when the system cannot split the line: the run then takes no options.
bool readArguments(CommandLine& line) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return false;
    readCommandLine(argc, argv, line);
    LocalFree(argv);
    return true;
}

// What a command line that asks for no run gets: the usage, the version, or
// why it was refused followed by the usage.
int answer(const CommandLine& line) {
    static char text[4096];
    switch (line.verdict) {
        case CommandLineVerdict::showHelp:
            tell(STD_OUTPUT_HANDLE, usageText);
            return 0;
        case CommandLineVerdict::showVersion:
            tell(STD_OUTPUT_HANDLE, "torvex " TORVEX_VERSION "\n");
            return 0;
        case CommandLineVerdict::refuse:
        case CommandLineVerdict::run:
            break;
    }
    std::snprintf(text, sizeof text, "torvex: %s\n\n%s", line.problem, usageText);
    tell(STD_ERROR_HANDLE, text);
    return refusedExitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    CommandLine* line = new (std::nothrow) CommandLine;
    if (!line) return 0;
    if (readArguments(*line) && line->verdict != CommandLineVerdict::run) {
        const int exitCode = answer(*line);
        delete line;
        return exitCode;
    }
    const SceneFiles files = locateSceneFiles(line->options);

    Application* application = new (std::nothrow) Application;
    if (application) {
        application->setOptions(line->options);
        application->setSceneFiles(files);
        if (application->initialize()) application->run();
        application->shutdown();
        delete application;
    }
    delete line;
    return 0;
}
