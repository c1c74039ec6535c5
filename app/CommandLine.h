// Reading the command line: the options, or why it asks for no run at all.
#pragma once

#include <cstddef>

#include "app/StartOptions.h"

enum class CommandLineVerdict { run, showHelp, showVersion, refuse, showFormats };

struct CommandLine {
    CommandLineVerdict verdict = CommandLineVerdict::run;
    StartOptions options;
    char problem[320] = {};  // with refuse: "unknown option '--foo'", without "torvex: "
};

// argv[0] is the program; the rest are options, as CommandLineToArgvW gives them.
void readCommandLine(int argc, const wchar_t* const* argv, CommandLine& line);

// The text --help prints.
extern const char* const usageText;
