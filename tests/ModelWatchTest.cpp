// The watch of a model's files: a change is read once the files stand still, a file still
// being written is waited on, a failed read is tried again and then given up until the next
// change, and files that did not change are never read again.
#include "app/ModelWatch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The files on a pretend disk: path to stamp; a path missing is a file gone.
std::map<std::string, FileStamp>& disk() {
    static std::map<std::string, FileStamp> files;
    return files;
}

bool stampOnDisk(const char* path, FileStamp& stamp) {
    const auto found = disk().find(path);
    if (found == disk().end()) return false;
    stamp = found->second;
    return true;
}

class Watch : public testing::Test {
protected:
    void SetUp() override {
        disk() = {{"model.gltf", {100, 1}}, {"model.bin", {4000, 1}}, {"wood.png", {900, 1}}};
        watch.watch({"model.gltf", "model.bin", "wood.png"}, now);
    }
    // Polls the way the loop does, a look at a time, for this many seconds: how many times
    // it asked for a read.
    int pollFor(double seconds) {
        int reads = 0;
        for (const double end = now + seconds; now < end; now += ModelWatch::lookInterval) {
            reads += watch.poll(now) ? 1 : 0;
        }
        return reads;
    }
    ModelWatch watch{stampOnDisk};
    double now = 10.0;
};

TEST_F(Watch, FilesThatStayAsTheyWereAreNeverReadAgain) {
    EXPECT_EQ(pollFor(30.0), 0);
}

// Each file the model was read from counts, the model's own and those it names; a file gone
// is a change too (an exporter that deletes before it writes).
TEST_F(Watch, AChangeToAnyOfItsFilesIsReadOnceTheFilesStandStill) {
    for (const char* changed : {"model.gltf", "model.bin", "wood.png"}) {
        SCOPED_TRACE(changed);
        disk()[changed].writtenNanoseconds += 5;
        EXPECT_EQ(pollFor(ModelWatch::stillFor / 2), 0) << "read before the files stood still";
        EXPECT_EQ(pollFor(2.0), 1);
        watch.readSucceeded({"model.gltf", "model.bin", "wood.png"}, now);
        EXPECT_EQ(pollFor(5.0), 0);
    }
    disk().erase("wood.png");
    EXPECT_EQ(pollFor(2.0), 1);
}

// A buffer that grows on every look is still being written: no read until it stops.
TEST_F(Watch, AFileStillGrowingIsWaitedOn) {
    for (int look = 0; look < 20; ++look) {
        disk()["model.bin"].size += 512;
        disk()["model.bin"].writtenNanoseconds += 1;
        ASSERT_FALSE(watch.poll(now)) << "read while still written, look " << look;
        now += ModelWatch::lookInterval;
    }
    EXPECT_EQ(pollFor(2.0), 1);
}

// A read that fails is tried again, a stillness apart, and after the last the user is told
// once; the files as they stand are not read again, but the next change is.
TEST_F(Watch, AFailedReadIsTriedAgainThenGivenUpUntilTheNextChange) {
    disk()["model.gltf"].writtenNanoseconds += 5;
    int told = 0;
    for (int read = 1; read <= ModelWatch::readsPerChange; ++read) {
        ASSERT_EQ(pollFor(2.0), 1) << "read " << read;
        told += watch.readFailed(now) ? 1 : 0;
    }
    EXPECT_EQ(told, 1);
    EXPECT_EQ(pollFor(10.0), 0);
    disk()["model.gltf"].size += 1;
    EXPECT_EQ(pollFor(2.0), 1);
    watch.readSucceeded({"model.gltf", "model.bin", "wood.png"}, now);
    EXPECT_EQ(pollFor(5.0), 0);
}

// Watching other files (a model read afresh names another picture) forgets the old ones.
TEST_F(Watch, WatchesTheFilesOfTheModelLastRead) {
    disk()["other.png"] = {10, 1};
    watch.watch({"model.gltf", "other.png"}, now);
    disk()["wood.png"].size += 1;
    EXPECT_EQ(pollFor(3.0), 0);
    disk()["other.png"].size += 1;
    EXPECT_EQ(pollFor(3.0), 1);
}

}  // namespace
