// The bounded read of the mesh text: a buffer's worth of its file at a time.
#include "import/own/TextWindow.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include "platform/EndRequest.h"
#include "platform/LoadFailure.h"

namespace meshText {

namespace {

// What one thread reads a file through at a time: the heading and a small mesh whole.
constexpr std::size_t windowSize = std::size_t{64} << 10;

}  // namespace

bool TextWindow::moveTo(std::size_t offset, LoadFailure* failure) {
    if (source.inMemory()) {
        bytes = source.view(0, 0, nullptr, nullptr);
        start = 0;
        length = source.size();
        return true;
    }
    // Each window's worth of a file is a moment to see whether the run was asked to end.
    if (endRequest::wasAsked()) {
        if (failure != nullptr) failure->set("%s", endRequest::reason);
        failed = true;
        return false;
    }
    const std::size_t left = source.size() - offset;
    std::size_t wanted = std::max<std::size_t>(1, std::min(left, windowSize));
    if (offset == start && length == capacity && capacity > 0) {
        wanted = std::min(left, capacity > SIZE_MAX / 2 ? SIZE_MAX : capacity * 2);
    }
    if (wanted > capacity && !grow(wanted, failure)) return false;
    const std::size_t count = std::min(left, capacity);
    if (!source.view(offset, count, buffer.get(), failure)) {
        failed = true;
        return false;
    }
    bytes = buffer.get();
    start = offset;
    length = count;
    return true;
}

bool TextWindow::grow(std::size_t wanted, LoadFailure* failure) {
    std::unique_ptr<char[]> larger(new (std::nothrow) char[wanted]);
    if (!larger) {
        if (failure != nullptr) {
            if (wanted == source.size()) {
                failure->set("no memory to read its %zu bytes", wanted);
            } else {
                failure->set("no memory for a %zu-byte buffer to read it through", wanted);
            }
        }
        failed = true;
        return false;
    }
    buffer = std::move(larger);
    capacity = wanted;
    length = 0;
    return true;
}

}  // namespace meshText
