// Starting the tool with its output streams caught in files, and waiting for it with a bound.
#include "tests/convert/ConverterRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/FileBytes.h"
#include "tests/support/ScratchDir.h"

// Runs the tool as a child process and hands its exit code and both output streams back in one
// struct. The streams go to files in a scratch directory, not pipes, so the child can't block on a
// full pipe while the parent only polls for its end. The files are read once the wait is over and
// before the directory object goes out of scope.
extern char** environ;

namespace {

constexpr std::chrono::seconds longestRun{60};

// Polls for the child's end; one that outlives the bound is killed and counts as failed.
int waitForExit(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + longestRun;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // The kill is followed by a blocking wait, which reaps the child so that no zombie is
            // left.
            ADD_FAILURE() << "torvex-convert did not end within " << longestRun.count() << " s";
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by a signal has no exit status and gives -1, while an exit with 3 gives 3.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ConverterRun runConverter(const std::vector<std::string>& arguments,
                          std::optional<std::uint64_t> fileSizeLimit) {
    ConverterRun run;
    ScratchDir streams("torvex-convert-streams");
    if (streams.path().empty()) {
        ADD_FAILURE() << "no scratch directory for the tool's output";
        return run;
    }
    const std::string outPath = (streams.path() / "stdout").string();
    const std::string errPath = (streams.path() / "stderr").string();

    std::vector<std::string> words{TORVEX_CONVERT_TOOL};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of words, so words must be complete before this and
    // stay unchanged until execve.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    const rlimit limit{fileSizeLimit.value_or(RLIM_INFINITY),
                       fileSizeLimit.value_or(RLIM_INFINITY)};
    // Between fork and exec only calls that are safe there: everything else is made before.
    const pid_t child = ::fork();
    if (child == 0) {
        const auto redirect = [](int descriptor, const char* path, int flags) {
            const int opened = ::open(path, flags, 0600);
            return opened >= 0 && ::dup2(opened, descriptor) >= 0 && ::close(opened) == 0;
        };
        // The steps run left to right and stop at the first failure, which leads to exit code 127,
        // as does an execve that returns.
        if (redirect(0, "/dev/null", O_RDONLY) &&
            redirect(1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC) &&
            redirect(2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC) &&
            (!fileSizeLimit || ::setrlimit(RLIMIT_FSIZE, &limit) == 0)) {
            ::execve(argv[0], argv.data(), environ);
        }
        ::_exit(127);
    }
    if (child < 0) {
        ADD_FAILURE() << "could not start " << argv[0];
        return run;
    }
    run.exitCode = waitForExit(child);
    run.out = readFileBytes(outPath);
    run.err = readFileBytes(errPath);
    return run;
}

std::filesystem::path fixture(const char* name) {
    return std::filesystem::path(TORVEX_CONVERT_FIXTURES) / name;
}

// Lists one level only, with subfolders by name; a folder that can't be opened throws.
std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}
