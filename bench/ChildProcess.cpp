// posix_spawn, a report pipe on descriptor 3, and a bounded wait.
#include "bench/ChildProcess.h"

#include "bench/Clocks.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string_view>

// Runs a program to its end and collects the numbers it reports. The child inherits this process's
// environment plus the request's entries, and writes key and value pairs to a pipe. The parent
// reads until the pipe closes, then waits for the exit, with one deadline over both phases. A
// child that overruns is killed with its process group, and the outcome lands in the result as
// values and a failure text.
extern char** environ;

namespace {

constexpr int reportDescriptor = 3;

// Stops at the first value that is not a number, keeping the pairs before it; a repeated key keeps
// its last value.
void parseReport(const std::string& text, std::map<std::string, long long>& values) {
    std::istringstream lines(text);
    std::string key;
    long long value = 0;
    while (lines >> key >> value) values[key] = value;
}

}  // namespace

bool runChild(const ChildRequest& request, ChildResult& result) {
    result = ChildResult{};
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        result.failure = std::string("pipe: ") + std::strerror(errno);
        return false;
    }

    // A name the request gives is left out of the inherited ones: the runtime's getenv finds
    // the first of two entries of one name, so "DISPLAY=" after the benchmark's own would be
    // no display taken away.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view inherited(*entry);
        const std::string_view name = inherited.substr(0, inherited.find('=') + 1);
        bool replaced = false;
        for (const std::string& given : request.environment) replaced |= given.starts_with(name);
        if (!replaced) environment.emplace_back(inherited);
    }
    environment.insert(environment.end(), request.environment.begin(), request.environment.end());
    environment.push_back("TORVEX_BENCH_REPORT_FD=" + std::to_string(reportDescriptor));
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments{request.program};
    arguments.insert(arguments.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 onto 3 leaves the copy open across exec; the original ends close there.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], reportDescriptor);
    if (!request.workingDirectory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, request.workingDirectory.c_str());
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    pid_t child = 0;
    result.startedNs = monotonicNs();
    const int spawned = posix_spawn(&child, request.program.c_str(), &actions, &attributes,
                                    argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        result.failure = request.program + ": " + std::strerror(spawned);
        return false;
    }

    std::string report;
    const long long deadline = result.startedNs + request.timeoutSeconds * 1000000000LL;
    bool timedOut = false;
    for (;;) {
        const long long left = deadline - monotonicNs();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd ready = {pipeEnds[0], POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left / 1000000 + 1)) <= 0) continue;
        char chunk[4096];
        const ssize_t got = read(pipeEnds[0], chunk, sizeof chunk);
        if (got <= 0) break;  // every holder of the write end has gone
        report.append(chunk, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);

    // The report can end before the process does; its exit is waited for under the same bound.
    int status = 0;
    while (!timedOut && waitpid(child, &status, WNOHANG) != child) {
        if (monotonicNs() >= deadline)
            timedOut = true;
        else
            usleep(1000);
    }
    if (timedOut) {
        kill(-child, SIGKILL);
        waitpid(child, &status, 0);
    }
    parseReport(report, result.values);
    if (timedOut) {
        result.failure =
            request.program + ": no exit within " + std::to_string(request.timeoutSeconds) + " s";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.failure = request.program + ": ended with status " + std::to_string(status);
    }
    return result.failure.empty();
}
