// Once the run is asked to end, a load under way stops with that reason, whichever reader
// has it: the mesh text on one thread or several, an OBJ and the finishing steps, a model
// through the importer's child; a child left hanging is ended and reaped.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "import/ModelImport.h"
#include "import/assimp/HelperRun.h"
#include "import/own/ModelFile.h"
#include "platform/EndRequest.h"
#include "platform/LoadFailure.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ObjGrid.h"
#include "tests/support/ScratchDir.h"

namespace {

using testing_support::caseName;
using testing_support::PrintTo;

// A mesh text over several of its reader's windows and parts: a strip of triangles.
void writeMeshText(const std::filesystem::path& path) {
    constexpr int vertices = 3 * 40000;
    std::ofstream out(path, std::ios::binary);
    out << "Vertex Count: " << vertices << "\n\nData:\n\n";
    for (int i = 0; i < vertices; ++i) {
        out << i % 7 << ".25 " << i / 3 << ".5 " << (i * 13) % 11 << ".125 0.5 0.5 0 0 1\n";
    }
}

// An OBJ of a grid without normals, so the finishing steps make them.
void writeObj(const std::filesystem::path& path) {
    testing_support::writeObjGrid(path, 200);
}

bool readMeshText(const char* path, unsigned threads, LoadFailure& failure) {
    ModelData data;
    return loadModelFile(path, data, &failure, ModelReading{.threads = threads});
}

bool import(const char* path, LoadFailure& failure) {
    ImportedModel model;
    return importModel(path, ImportOptions{}, model, failure);
}

struct Load {
    const char* name;
    const char* file;
    void (*write)(const std::filesystem::path&);  // null: a fixture of the import's
    std::function<bool(const char*, LoadFailure&)> read;
};

// The flag is the process's own: each test leaves it as it found it, clear.
class EndAsked : public testing::TestWithParam<Load> {
protected:
    void TearDown() override { endRequest::asked.store(false); }
};

TEST_P(EndAsked, StopsTheLoadWithItsReason) {
    const Load& load = GetParam();
    ScratchDir dir("end-asked");
    ASSERT_FALSE(dir.path().empty());
    const std::filesystem::path path =
        load.write ? dir.path() / load.file
                   : std::filesystem::path(TORVEX_IMPORT_FIXTURES) / load.file;
    if (load.write) load.write(path);
    // The file loads while nothing asks the run to end, so the failure below is the flag's.
    LoadFailure failure;
    ASSERT_TRUE(load.read(path.c_str(), failure)) << failure.text();

    endRequest::ask();
    failure = LoadFailure{};
    EXPECT_FALSE(load.read(path.c_str(), failure));
    EXPECT_STREQ(failure.text(), endRequest::reason);
}

const Load loads[] = {
    {"MeshTextOnOneThread", "strip.txt", writeMeshText,
     [](const char* path, LoadFailure& failure) { return readMeshText(path, 1, failure); }},
    {"MeshTextInParts", "strip.txt", writeMeshText,
     [](const char* path, LoadFailure& failure) { return readMeshText(path, 4, failure); }},
    {"ObjWithNormalsToMake", "grid.obj", writeObj, import},
    {"ThroughTheImportersChild", "box.dae", nullptr, import},
    {"Stl", "box.stl", nullptr, import},
    {"Ply", "box-binary.ply", nullptr, import},
};
INSTANTIATE_TEST_SUITE_P(Readers, EndAsked, testing::ValuesIn(loads), caseName);

// Whether this thread has a child process (spawned, not yet reaped).
bool hasChild(pid_t thread) {
    std::ifstream children("/proc/self/task/" + std::to_string(thread) + "/children");
    std::string first;
    return static_cast<bool>(children >> first);
}

TEST(EndAskedOfAHangingChild, EndsAndReapsItAndSaysWhy) {
    ASSERT_EQ(::setenv("TORVEX_ASSIMP_FAULT", "hang", 1), 0);
    // Once the child runs, the end is asked for from another thread, as the handler does.
    const pid_t self = ::gettid();
    std::thread asker([self] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!hasChild(self) && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        endRequest::ask();
    });
    // A limit far above what the test takes: a read that waited it out would fail the test
    // by its reason.
    const HelperLimits limits{.memoryMb = 256, .seconds = 60, .replyBytes = 64 << 20};
    AssimpReply reply;
    LoadFailure failure;
    const bool read = runAssimpHelper(TORVEX_FAULTY_HELPER,
                                      (std::string(TORVEX_IMPORT_FIXTURES) + "/box.ply").c_str(),
                                      limits, reply, failure);
    asker.join();
    ::unsetenv("TORVEX_ASSIMP_FAULT");
    endRequest::asked.store(false);
    EXPECT_FALSE(read);
    EXPECT_STREQ(failure.text(), endRequest::reason);
    // Reaped: no child of this process is left, running or a zombie.
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
