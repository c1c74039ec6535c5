// The --stats lines on their way to stdout without ever holding up the frame loop: a
// thread of their own writes them, and a line that comes while it is still writing the
// one before (a pipe nobody reads, a paused console) is dropped and counted.
#pragma once

#include <cstddef>
#include <memory>

class StatsOutput {
public:
    StatsOutput() = default;
    StatsOutput(const StatsOutput&) = delete;
    StatsOutput& operator=(const StatsOutput&) = delete;
    // Lets the last line out if it can go at once; a writer stuck on the stream is left
    // behind, to end with the process.
    ~StatsOutput();

    // False when no thread could be had: the lines then go nowhere.
    bool start();

    // Passes a line ending in '\n' to the writer and returns at once. When lines were
    // dropped since the last one that went, it says how many: "...; 3 lines dropped".
    void offer(const char* line);

    // The line as it goes out after `dropped` lines were dropped.
    static constexpr std::size_t lineCapacity = 160;
    static void noteDropped(const char* line, long long dropped, char (&out)[lineCapacity]);

    struct Shared;

private:
    std::shared_ptr<Shared> shared;
    long long dropped = 0;
};
