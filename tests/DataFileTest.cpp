// Every reader of outside data takes regular files only: a FIFO, a device or a directory is
// refused at once, saying so, and a missing file in the system's words. Each load runs in
// a child process with a time bound, so a reader that waits or reads without end fails
// here instead of hanging the test run.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "import/own/ModelFile.h"
#include "import/own/ShaderSource.h"
#include "import/own/TgaFile.h"
#include "platform/DataFile.h"
#include "platform/LoadFailure.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDirTest.h"

namespace {

using testing_support::PrintTo;

using Reader = std::function<bool(const char* path, LoadFailure& failure)>;

struct NamedReader {
    const char* name;
    Reader load;
};

const NamedReader readers[] = {
    {.name = "Mesh",
     .load =
         [](const char* path, LoadFailure& failure) {
             ModelData model;
             return loadModelFile(path, model, &failure);
         }},
    {.name = "Texture",
     .load =
         [](const char* path, LoadFailure& failure) {
             TgaImage image;
             return loadTgaFile(path, image, &failure);
         }},
    {.name = "ShaderSource",
     .load =
         [](const char* path, LoadFailure& failure) {
             return std::unique_ptr<char[]>(loadSourceFile(path, &failure)) != nullptr;
         }},
};

struct Outcome {
    bool finished = false;  // within the bound
    bool loaded = false;
    std::string reason;
};

// Runs the load in a child process and reads its result back through a pipe, giving up
// (and ending the child) when no answer has come within the bound.
Outcome loadInChild(const Reader& load, const std::string& path) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        LoadFailure failure;
        const bool loaded = load(path.c_str(), failure);
        const std::string answer = (loaded ? "1" : "0") + std::string(failure.text());
        const ssize_t written = write(channel[1], answer.data(), answer.size());
        _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    close(channel[1]);

    Outcome outcome;
    pollfd ready = {channel[0], POLLIN, 0};
    constexpr int boundMilliseconds = 10000;
    if (poll(&ready, 1, boundMilliseconds) == 1) {
        char answer[512];
        const ssize_t got = read(channel[0], answer, sizeof answer);
        if (got > 0) {
            outcome.finished = true;
            outcome.loaded = answer[0] == '1';
            outcome.reason.assign(answer + 1, static_cast<std::size_t>(got - 1));
        }
    }
    close(channel[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return outcome;
}

struct SpecialFile {
    const char* name;
    // Puts the special file at path.
    std::function<void(const std::string& path)> make;
    const char* reason;
};

const SpecialFile specialFiles[] = {
    // Opening a FIFO for reading waits for a writer, unless the reader asks not to.
    {.name = "Fifo",
     .make = [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
     .reason = "not a regular file"},
    // A device reads without end.
    {.name = "EndlessDevice",
     .make = [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
     .reason = "not a regular file"},
    {.name = "Directory",
     .make = [](const std::string& path) { std::filesystem::create_directory(path); },
     .reason = "not a regular file"},
    {.name = "Missing", .make = [](const std::string&) {}, .reason = "No such file or directory"},
};

class SpecialDataFiles : public ScratchDirTest,
                         public testing::WithParamInterface<std::tuple<NamedReader, SpecialFile>> {
};

TEST_P(SpecialDataFiles, AreRefusedAtOnceSayingWhy) {
    const auto& [reader, special] = GetParam();
    const std::string path = pathOf("data");
    special.make(path);

    const Outcome outcome = loadInChild(reader.load, path);
    ASSERT_TRUE(outcome.finished) << "no answer within the bound: the reader waits or reads on";
    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(outcome.reason, special.reason);
}

INSTANTIATE_TEST_SUITE_P(EachReader, SpecialDataFiles,
                         testing::Combine(testing::ValuesIn(readers),
                                          testing::ValuesIn(specialFiles)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

// Files under /proc state a size of 0 and hold text: each is read to its real end, by
// every way a reader reads a DataFile, and the readers see that text.
TEST(FileLargerThanItsStatedSize, IsReadToItsRealEnd) {
    constexpr const char* path = "/proc/self/status";
    struct stat status = {};
    ASSERT_EQ(stat(path, &status), 0);
    ASSERT_EQ(status.st_size, 0) << "this kernel states a size for " << path;

    DataFile file;
    LoadFailure failure;
    ASSERT_TRUE(file.open(path, &failure)) << failure.text();
    ASSERT_GT(file.size(), 5u);
    ASSERT_LE(file.size(), DataFile::heldLimit);
    std::string whole(file.size(), '\0');
    ASSERT_TRUE(file.read(whole.data(), whole.size(), &failure)) << failure.text();
    EXPECT_EQ(whole.rfind("Name:", 0), 0u) << whole;
    EXPECT_EQ(whole.back(), '\n') << "cut short: " << whole;
    char tail[5] = {};
    ASSERT_TRUE(file.readAt(tail, 4, file.size() - 4, &failure)) << failure.text();
    EXPECT_EQ(std::string(tail), whole.substr(whole.size() - 4));
    EXPECT_FALSE(file.read(tail, 1, &failure)) << "read past the end it found";
    char streamed[6] = {};
    ASSERT_NE(file.stream(), nullptr);
    ASSERT_EQ(std::fread(streamed, 1, 5, file.stream()), 5u);
    EXPECT_EQ(std::string(streamed), "Name:");

    std::unique_ptr<char[]> source(loadSourceFile(path, &failure));
    ASSERT_NE(source, nullptr) << failure.text();
    EXPECT_EQ(std::string(source.get()).rfind("Name:", 0), 0u);
    // The mesh reader sees the text, not an empty file: its first word is the heading.
    ModelData model;
    EXPECT_FALSE(loadModelFile(path, model, &failure));
    EXPECT_EQ(std::string(failure.text()).rfind("line 1: expected the vertex count", 0), 0u)
        << failure.text();
}

// A large mesh is read in parts on several threads and parsed in parts: the result is the
// mesh one thread reads from the same text, bit for bit.
class LargeMeshFile : public ScratchDirTest {};

TEST_F(LargeMeshFile, LoadsAsOneThreadParsesIt) {
    // About 4 MB: several parts, whatever the number of processors.
    constexpr int vertices = 60000;
    std::string text = "Vertex Count: " + std::to_string(vertices) + "\r\n\r\nData:\r\n\r\n";
    char value[32];
    for (int i = 0; i < vertices * 8; ++i) {
        std::snprintf(value, sizeof value, "%.6f", (i % 977) * 0.001953125 - 0.9);
        text += value;
        text += i % 8 == 7 ? "\r\n" : (i % 3 == 0 ? "\t" : " ");
    }
    const std::string path = writeFile("large.txt", text);

    ModelData oneThread;
    ASSERT_TRUE(parseModelText(text, oneThread, nullptr, 1));
    ModelData loaded;
    LoadFailure failure;
    ASSERT_TRUE(loadModelFile(path.c_str(), loaded, &failure)) << failure.text();
    ASSERT_EQ(loaded.vertexCount, vertices);
    EXPECT_EQ(std::memcmp(loaded.vertices.data(), oneThread.vertices.data(),
                          sizeof(ModelVertex) * vertices),
              0);
}

}  // namespace
