// The parent's side of the importer's child: spawned with a pipe for its answer, watched
// against a deadline, killed when it overruns it, and its end turned into a reason.
//
// The child is a separate executable started with posix_spawn, not a fork of the program:
// by the time a model is opened the program has threads (the GL driver's, SDL's, the mesh
// reader's), and a forked copy of a threaded process may only make async-signal-safe calls,
// which reading a model with Assimp is far from; a fork would also carry the driver's whole
// address space, which an address-space limit would then have to include.
#include "import/assimp/HelperRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "import/assimp/AssimpTexts.h"
#include "import/assimp/HelperProcess.h"
#include "import/assimp/ReplyFrame.h"
#include "platform/EndRequest.h"
#include "platform/LoadFailure.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The child's processor time is bounded too, a little above the wall-clock bound, so that
// it ends even if the parent is stopped.
constexpr int cpuSlackSeconds = 5;

// How long a wait on the child goes before it looks again whether the run was asked to end.
constexpr int endCheckMs = 20;

class Pipe {
public:
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
    bool open() { return ::pipe2(ends, O_CLOEXEC) == 0; }
    int readEnd() const { return ends[0]; }
    int writeEnd() const { return ends[1]; }
    void closeEnd(int which) {
        if (ends[which] >= 0) ::close(ends[which]);
        ends[which] = -1;
    }

private:
    int ends[2] = {-1, -1};
};

// Reads from the child's pipe until the deadline or until the run is asked to end; notes
// which of them stopped it.
class DeadlineReader {
public:
    DeadlineReader(int fd, Clock::time_point deadline) : fd(fd), deadline(deadline) {}

    bool read(void* destination, std::size_t count) {
        char* at = static_cast<char*>(destination);
        while (count > 0) {
            if (!waitForData()) return false;
            const ssize_t got = ::read(fd, at, count);
            if (got < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                return false;
            }
            if (got == 0) return false;
            at += got;
            count -= static_cast<std::size_t>(got);
        }
        return true;
    }

    // Whether the stream ends here, as it must after a whole answer.
    bool atEnd() {
        char extra = 0;
        return !read(&extra, 1) && !timedOut;
    }

    bool timedOut = false;
    bool endAsked = false;

private:
    bool waitForData() {
        for (;;) {
            if (endRequest::wasAsked()) {
                endAsked = true;
                return false;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                timedOut = true;
                return false;
            }
            pollfd watched{fd, POLLIN, 0};
            const int wait = static_cast<int>(std::min<long long>(left.count(), endCheckMs));
            const int ready = ::poll(&watched, 1, wait);
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return false;
        }
    }

    int fd;
    Clock::time_point deadline;
};

// How the child ended, once it has.
struct ChildEnd {
    bool known = false;  // false when the status could not be had (already reaped)
    int status = 0;
};

// Waits for the child until the deadline, polling; false when it is still running then, or
// when the run was asked to end first.
bool waitUntil(pid_t child, Clock::time_point deadline, ChildEnd& end) {
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            end = {true, status};
            return true;
        }
        if (done < 0 && errno != EINTR) {
            end = {false, 0};
            return true;
        }
        if (Clock::now() >= deadline || endRequest::wasAsked()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void killAndReap(pid_t child, ChildEnd& end) {
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    end = {true, status};
}

bool spawnHelper(const char* helper, const char* model, const HelperLimits& limits, int answerFd,
                 pid_t& child, int& error) {
    // A model whose name starts with '-' is not taken for an option.
    const std::string modelArgument = model[0] == '-' ? std::string("./") + model : model;
    std::vector<std::string> words{
        helper,
        "--memory-mb=" + std::to_string(limits.memoryMb),
        "--cpu-seconds=" + std::to_string(limits.seconds + cpuSlackSeconds),
        modelArgument,
    };
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, answerFd, STDOUT_FILENO);
    // What a library writes (an abort's message) is not the user's reason line.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    error = ::posix_spawn(&child, helper, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0;
}

void describeSignal(int signal, LoadFailure& failure) {
    switch (signal) {
        case SIGABRT:
            failure.set(assimpText::aborted, signal);
            return;
        case SIGKILL:
        case SIGTERM:
            failure.set(assimpText::killed, signal);
            return;
        default:
            failure.set(assimpText::crashed, signal);
            return;
    }
}

}  // namespace

bool runAssimpHelper(const char* helper, const char* model, const HelperLimits& limits,
                     AssimpReply& reply, LoadFailure& failure) {
    reply = AssimpReply{};
    Pipe pipe;
    if (!pipe.open()) {
        failure.set(assimpText::noPipe, std::strerror(errno));
        return false;
    }
    pid_t child = 0;
    int error = 0;
    if (!spawnHelper(helper, model, limits, pipe.writeEnd(), child, error)) {
        failure.set(assimpText::cannotStart, helper, std::strerror(error));
        return false;
    }
    // Only the child holds the pipe's writing end now, so its end ends the stream.
    pipe.closeEnd(1);

    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(limits.seconds);
    DeadlineReader reader(pipe.readEnd(), deadline);
    std::string problem;
    ReplyKind kind = readReply(
        [&reader](void* destination, std::size_t count) { return reader.read(destination, count); },
        limits.replyBytes, reply, problem);
    if ((kind == ReplyKind::model || kind == ReplyKind::refusal) && !reader.atEnd()) {
        kind = ReplyKind::malformed;
        problem = reader.timedOut ? "it does not end" : "bytes after its end";
    }
    bool ended = reader.endAsked;
    pipe.closeEnd(0);

    ChildEnd end;
    const bool answered = kind == ReplyKind::model || kind == ReplyKind::refusal;
    const bool overran = reader.timedOut || ended || !waitUntil(child, deadline, end);
    if (overran) killAndReap(child, end);
    if (!answered) reply = AssimpReply{};
    // The wait for the child's own end stops for the end of the run too: that is then the
    // reason, whatever the child did.
    ended = ended || (overran && !reader.timedOut && endRequest::wasAsked());

    if (ended) {
        failure.set("%s", endRequest::reason);
        reply = AssimpReply{};
        return false;
    }

    const bool exited = WIFEXITED(end.status);
    const int code = exited ? WEXITSTATUS(end.status) : 0;
    if (overran || (WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGXCPU)) {
        failure.set(assimpText::tookTooLong, limits.seconds);
    } else if (kind == ReplyKind::tooLarge) {
        failure.set(assimpText::overCap, static_cast<int>(limits.replyBytes >> 20));
    } else if (WIFSIGNALED(end.status)) {
        describeSignal(WTERMSIG(end.status), failure);
    } else if (exited && code == helperOutOfMemory) {
        failure.set(assimpText::outOfMemory, limits.memoryMb);
    } else if (exited && code != helperAnswered) {
        failure.set(assimpText::exitedWith, code);
    } else if (kind == ReplyKind::malformed) {
        failure.set(assimpText::garbled, problem.c_str());
    } else if (kind == ReplyKind::refusal) {
        failure.set("%s", problem.c_str());
    } else {
        return true;
    }
    reply = AssimpReply{};
    return false;
}
