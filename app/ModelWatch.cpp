// Polling a model's files for changes, and when to read it again.
#include "app/ModelWatch.h"

void ModelWatch::watch(const std::vector<std::string>& files, double now) {
    known.clear();
    for (const std::string& path : files) known.push_back({path, false, {}});
    known = stampsNow();
    pending.clear();
    state = State::quiet;
    failedReads = 0;
    lastLook = now;
}

std::vector<ModelWatch::Watched> ModelWatch::stampsNow() const {
    std::vector<Watched> now = known;
    for (Watched& file : now) {
        file.stamp = {};
        file.present = readStamp(file.path.c_str(), file.stamp);
    }
    return now;
}

bool ModelWatch::poll(double now) {
    if (known.empty() || state == State::reading || now - lastLook < lookInterval) return false;
    lastLook = now;
    std::vector<Watched> seen = stampsNow();
    if (state == State::quiet) {
        if (seen == known) return false;
        state = State::settling;
        pending = std::move(seen);
        stillSince = now;
        return false;
    }
    // Still changing: the stillness starts again from this look.
    if (seen != pending) {
        pending = std::move(seen);
        stillSince = now;
        return false;
    }
    if (now - stillSince < stillFor) return false;
    state = State::reading;
    return true;
}

bool ModelWatch::readFailed(double now) {
    ++failedReads;
    lastLook = now;
    stillSince = now;
    if (failedReads < readsPerChange) {
        state = State::settling;
        return false;
    }
    // Given up on: the files as they stand are not read again until they change once more.
    known = pending;
    pending.clear();
    failedReads = 0;
    state = State::quiet;
    return true;
}
