// Writing a whole buffer: what a call leaves goes on in the next, an interrupted call is
// made again, and a call that takes nothing or fails ends the write with its reason.
#include "platform/WriteAll.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/NamedCases.h"

namespace {

using testing_support::caseName;
using testing_support::PrintTo;

// What one call does: takes up to `take` bytes, or, with an error, fails with it.
struct Step {
    long long take = 0;
    int error = 0;
};

// A writer whose calls do the steps in turn, the last one ever after. A loop that keeps
// calling a writer that takes nothing would never end: past callLimit calls the writer
// fails with ELOOP, so such a loop fails the test instead of hanging it.
class ScriptedWriter {
public:
    static constexpr int callLimit = 1000;

    explicit ScriptedWriter(std::vector<Step> steps) : steps(std::move(steps)) {}

    long long operator()(const char* bytes, std::size_t count) {
        if (++calls > callLimit) {
            errno = ELOOP;
            return -1;
        }
        const Step& step = steps[std::min<std::size_t>(calls - 1, steps.size() - 1)];
        if (step.error != 0) {
            errno = step.error;
            return -1;
        }
        const std::size_t taken = std::min<std::size_t>(count, step.take);
        received.append(bytes, taken);
        return static_cast<long long>(taken);
    }

    std::vector<Step> steps;
    std::string received;
    int calls = 0;
};

struct WriteCase {
    std::string name;
    std::vector<Step> steps;
    bool written;
    int error;  // errno after a write that failed
    std::size_t received;
    int calls;
};

const std::string sentence = "forty bytes of text that go in any parts";

class WriteAllThrough : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteAllThrough, EndsWithEveryByteOrTheReason) {
    const WriteCase& c = GetParam();
    ScriptedWriter writer(c.steps);
    errno = 0;
    const bool written = writeAllThrough(writer, sentence.data(), sentence.size());
    const int error = errno;
    EXPECT_EQ(written, c.written);
    if (!c.written) {
        EXPECT_EQ(error, c.error) << std::strerror(error);
    }
    EXPECT_EQ(writer.received, sentence.substr(0, c.received));
    EXPECT_EQ(writer.calls, c.calls);
}

const WriteCase writeCases[] = {
    {.name = "PartsGoOnWhereTheLastStopped",
     .steps = {{.take = 3}, {.take = 1}, {.take = 100}},
     .written = true,
     .error = 0,
     .received = 40,
     .calls = 3},
    {.name = "AnInterruptedCallIsMadeAgain",
     .steps = {{.error = EINTR}, {.take = 5}, {.error = EINTR}, {.take = 100}},
     .written = true,
     .error = 0,
     .received = 40,
     .calls = 4},
    {.name = "ACallThatTakesNothingEndsItAsAFullDisk",
     .steps = {{.take = 5}, {.take = 0}},
     .written = false,
     .error = ENOSPC,
     .received = 5,
     .calls = 2},
    {.name = "AFailedCallEndsItWithItsReason",
     .steps = {{.take = 5}, {.error = EPIPE}},
     .written = false,
     .error = EPIPE,
     .received = 5,
     .calls = 2},
};
INSTANTIATE_TEST_SUITE_P(Cases, WriteAllThrough, testing::ValuesIn(writeCases), caseName);

void ignoreSignal(int) {}

// The signal handler for the test's span, installed without SA_RESTART so that a signal
// interrupts a blocked write: it returns the bytes it took so far, or fails with EINTR.
class InterruptingSignal {
public:
    InterruptingSignal() {
        struct sigaction action {};
        action.sa_handler = ignoreSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR1, &action, &previous);
    }
    ~InterruptingSignal() { sigaction(SIGUSR1, &previous, nullptr); }

private:
    struct sigaction previous {};
};

// Far more than a pipe holds, so the write blocks, again and again, while signals come.
std::string manyBytes() {
    std::string bytes(1 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 / 7);
    return bytes;
}

TEST(WriteAll, AWriteToAPipeInterruptedBySignalsArrivesWhole) {
    InterruptingSignal signals;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string sent = manyBytes();
    const pthread_t writer = pthread_self();
    std::string received;
    // Each read of a little frees room in the pipe, and the signal before it interrupts
    // the write waiting for that room. It ends when the write end is closed.
    std::thread reader([&] {
        char buffer[4096];
        for (;;) {
            pthread_kill(writer, SIGUSR1);
            const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            received.append(buffer, static_cast<std::size_t>(got));
        }
    });
    const bool written = writeAll(ends[1], sent.data(), sent.size());
    const int error = errno;
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    EXPECT_TRUE(written) << std::strerror(error);
    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent);
}

TEST(WriteAll, APipeNobodyReadsFailsWithItsReason) {
    const sighandler_t previous = signal(SIGPIPE, SIG_IGN);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    errno = 0;
    const bool written = writeAll(ends[1], sentence.data(), sentence.size());
    const int error = errno;
    ::close(ends[1]);
    signal(SIGPIPE, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, EPIPE);
}

}  // namespace
