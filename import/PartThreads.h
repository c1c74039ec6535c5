// Work cut into parts run side by side, for the readers that cut a large file so.
#pragma once

#include <cstddef>
#include <thread>
#include <vector>

// Runs work(0) ... work(parts - 1), each on a thread of its own where one can be had and on
// this thread otherwise; returns when all are done.
template <typename Work>
void runParts(std::size_t parts, const Work& work) {
    std::vector<std::thread> threads;
    std::size_t started = 0;
    try {
        threads.reserve(parts - 1);
        for (; started + 1 < parts; ++started) threads.emplace_back(work, started + 1);
    } catch (...) {
        // No thread (or no room to keep one): the parts not started run here.
    }
    work(0);
    for (std::size_t part = started + 1; part < parts; ++part) work(part);
    for (std::thread& thread : threads) thread.join();
}
