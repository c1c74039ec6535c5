// The program's entry: read the command line, then start, run, stop. Every
// run exits with 0 but a picture's (--output), which exits 1 where it was not written; a
// command line that asks for no run exits 0 or, refused, 2, or 1 when what it asked for
// could not be written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Console.h"
#include "app/DataFolder.h"
#include "app/SystemEnd.h"
#include "import/ModelFormats.h"
#include "platform/TryMake.h"

namespace {

constexpr int refusedExitCode = 2;
constexpr int unwrittenExitCode = 1;

// False when the system cannot split the line: the run then takes no options.
bool readArguments(CommandLine& line) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return false;
    readCommandLine(argc, argv, line);
    LocalFree(argv);
    return true;
}

// The usage or the version on stdout; a stream that does not take it all (a full
// disk, a closed pipe) is a failure the user is told of.
int answerOnStdout(const char* text) {
    int error = 0;
    // A stdout closed by the shell (`torvex --help >&-`) is a stream that takes nothing, as
    // Windows has it; only a process with neither stream (started from Explorer) is shown
    // the text in a box.
    if (!hasStream(STD_OUTPUT_HANDLE) && hasStream(STD_ERROR_HANDLE)) {
        error = EBADF;
    } else if (tell(STD_OUTPUT_HANDLE, text, &error)) {
        return 0;
    }
    char line[256];
    std::snprintf(line, sizeof line, "torvex: write error: %s\n", std::strerror(error));
    tell(STD_ERROR_HANDLE, line);
    return unwrittenExitCode;
}

// What a command line that asks for no run gets: the usage, the version, or
// why it was refused followed by the usage.
int answer(const CommandLine& line) {
    switch (line.verdict) {
        case CommandLineVerdict::showHelp:
            return answerOnStdout(usageText);
        case CommandLineVerdict::showVersion:
            return answerOnStdout("torvex " TORVEX_VERSION "\n");
        case CommandLineVerdict::showFormats:
            return answerOnStdout(formatListing().c_str());
        case CommandLineVerdict::refuse:
        case CommandLineVerdict::run:
            break;
    }
    // One text, so a process without streams shows it in one box; sized for the usage whole.
    std::string text = std::string("torvex: ") + line.problem + "\n\n" + usageText;
    tell(STD_ERROR_HANDLE, text.c_str());
    return refusedExitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::unique_ptr<CommandLine> line = tryMake<CommandLine>();
    if (!line) return 0;
    if (readArguments(*line) && line->verdict != CommandLineVerdict::run) return answer(*line);
    endOnSystemRequests();
    const SceneFiles files = locateSceneFiles(line->options);

    int exitCode = 0;
    if (const std::unique_ptr<Application> application = tryMake<Application>()) {
        application->setOptions(line->options);
        application->setSceneFiles(files);
        if (line->options.outputFile[0] != '\0') {
            exitCode = application->writePicture();
        } else if (application->initialize()) {
            application->run();
        }
        application->shutdown();
    }
    return exitCode;
}
