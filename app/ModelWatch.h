// The watch of a model's files for --watch: when one changes on disk, the loop is told to read
// the model again once the files have stood still, and a read that fails is tried again.
#pragma once

#include <string>
#include <vector>

#include "platform/FileStamp.h"

class ModelWatch {
public:
    // How a file's stamp is read; the system's unless a test gives its own.
    using StampReader = bool (*)(const char* path, FileStamp& stamp);
    // The files are looked at no more often than this, in seconds: a handful of stats a
    // second costs the loop nothing it would notice.
    static constexpr double lookInterval = 0.2;
    // A change is read once every file stood still this long: an exporter that writes in
    // pieces is not caught half way.
    static constexpr double stillFor = 0.4;
    // A read that fails is tried again this many times in all, a stillness apart, before one
    // line says why; then only a further change is read.
    static constexpr int readsPerChange = 3;

    explicit ModelWatch(StampReader reader = fileStampOf) : readStamp(reader) {}

    // Watches these files from now on, as they are now: the ones the model shown was read from.
    void watch(const std::vector<std::string>& files, double now);
    // Whether the model is to be read now (seconds on the loop's clock). Cheap between looks.
    bool poll(double now);
    // What the read poll asked for came to. A failure is false while the watch tries again,
    // true when it gives up on this change, and the user is to be told why.
    void readSucceeded(const std::vector<std::string>& files, double now) { watch(files, now); }
    bool readFailed(double now);

private:
    struct Watched {
        std::string path;
        bool present = false;
        FileStamp stamp;
        bool operator==(const Watched&) const = default;
    };
    enum class State { quiet, settling, reading };

    std::vector<Watched> stampsNow() const;

    StampReader readStamp;
    std::vector<Watched> known;    // as last read, or given up on
    std::vector<Watched> pending;  // as last seen while they change
    State state = State::quiet;
    double lastLook = -1e300;
    double stillSince = 0.0;
    int failedReads = 0;
};
