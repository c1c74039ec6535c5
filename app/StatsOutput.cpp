// The stats lines' writer thread and the count of lines it had no time for.
#include "app/StatsOutput.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "platform/StandardOutput.h"

struct StatsOutput::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    char line[lineCapacity] = {};
    bool pending = false;  // a line waits to be written
    bool writing = false;  // the writer is inside a write
    bool stopping = false;
    bool ended = false;
};

namespace {

// What the writer thread runs: it holds the state with the StatsOutput, so a writer
// still stuck in a write when the StatsOutput goes keeps what it uses.
void writeLines(std::shared_ptr<StatsOutput::Shared> shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->changed.wait(lock, [&] { return shared->pending || shared->stopping; });
        if (!shared->pending) break;
        char line[StatsOutput::lineCapacity];
        std::memcpy(line, shared->line, sizeof line);
        shared->pending = false;
        shared->writing = true;
        lock.unlock();
        writeToStdout(line, std::strlen(line));
        lock.lock();
        shared->writing = false;
    }
    shared->ended = true;
    shared->changed.notify_all();
}

// How long the last line may take to go at the end of a run.
constexpr std::chrono::milliseconds lastLineAllowance{200};

}  // namespace

bool StatsOutput::start() {
    shared = std::make_shared<Shared>();
    try {
        std::thread(writeLines, shared).detach();
    } catch (...) {
        shared.reset();
        return false;
    }
    return true;
}

StatsOutput::~StatsOutput() {
    if (!shared) return;
    std::unique_lock lock(shared->mutex);
    shared->stopping = true;
    shared->changed.notify_all();
    shared->changed.wait_for(lock, lastLineAllowance, [&] { return shared->ended; });
}

void StatsOutput::noteDropped(const char* line, long long count, char (&out)[lineCapacity]) {
    const std::size_t length = std::strlen(line);
    const int body = static_cast<int>(length > 0 && line[length - 1] == '\n' ? length - 1 : length);
    if (count <= 0) {
        std::snprintf(out, lineCapacity, "%.*s\n", body, line);
    } else {
        std::snprintf(out, lineCapacity, "%.*s; %lld %s dropped\n", body, line, count,
                      count == 1 ? "line" : "lines");
    }
}

void StatsOutput::offer(const char* line) {
    if (!shared) return;
    std::lock_guard lock(shared->mutex);
    if (shared->pending || shared->writing) {
        ++dropped;
        return;
    }
    noteDropped(line, dropped, shared->line);
    dropped = 0;
    shared->pending = true;
    shared->changed.notify_one();
}
