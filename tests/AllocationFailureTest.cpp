// Start-up with each of the program's storage requests refused in turn: every refusal ends
// the start with exactly its object's boxes, exit code 0, and nothing left alive.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/KeyState.h"
#include "gl/GlDevice.h"
#include "import/own/ModelFile.h"
#include "scene/Model.h"
#include "scene/SceneRenderer.h"
#include "scene/SceneTexts.h"
#include "tests/support/AllocationWatch.h"
#include "tests/support/BrokenShaders.h"
#include "tests/support/DataTree.h"
#include "tests/support/ExpectedBoxes.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ProgramTest.h"

using namespace testing_support;

namespace {

using testing_support::PrintTo;

// One request the start makes, in the order it makes them, and what the user sees when
// it is refused. An object that cannot be created shows nothing of its own; but whatever
// is refused while the model or the light shader is made (the model's storage among it)
// fails that object, and the renderer shows its box. The model's lists ask as arrays of
// bytes do not: through their allocator, one request each.
struct NamedRequest {
    const char* name;
    bool array;
    std::optional<std::size_t> bytes;  // none: as long as the driver's log
    std::vector<ExpectedBox> boxesWhenRefused = {};
};

std::size_t vertexCountOf(const std::string& modelFile) {
    return std::stoul(modelFile.substr(modelFile.find(':') + 1));
}

std::size_t pixelBytesOf(const std::string& tga) {
    const auto byte = [&tga](std::size_t at) { return static_cast<unsigned char>(tga.at(at)); };
    const std::size_t width = byte(12) | byte(13) << 8;
    const std::size_t height = byte(14) | byte(15) << 8;
    return width * height * 4;
}

// The characters GL is handed (each CR LF pair read as one line break) and their NUL.
std::size_t sourceBytesOf(const std::string& source) {
    std::size_t pairs = 0;
    for (std::size_t at = source.find("\r\n"); at != std::string::npos;
         at = source.find("\r\n", at + 2)) {
        ++pairs;
    }
    return source.size() - pairs + 1;
}

// Every request up to and including the two shader sources, sized from the data.
std::vector<NamedRequest> requestsUpToTheSources(const DataTree& data) {
    const std::string mesh = data.read(sceneText::modelFile);
    const std::size_t vertices = vertexCountOf(mesh);
    return {
        {.name = "CommandLine", .array = false, .bytes = sizeof(CommandLine)},
        {.name = "Application", .array = false, .bytes = sizeof(Application)},
        {.name = "GlDevice", .array = false, .bytes = sizeof(GlDevice)},
        {.name = "KeyState", .array = false, .bytes = sizeof(KeyState)},
        {.name = "SceneRenderer", .array = false, .bytes = sizeof(SceneRenderer)},
        {.name = "MeshText", .array = true, .bytes = mesh.size(), .boxesWhenRefused = {modelBox}},
        {.name = "MeshVertexStorage",
         .array = false,
         .bytes = vertices * sizeof(ModelVertex),
         .boxesWhenRefused = {modelBox}},
        {.name = "MeshIndexList",
         .array = false,
         .bytes = vertices * sizeof(GLuint),
         .boxesWhenRefused = {modelBox}},
        {.name = "PixelBuffer",
         .array = false,
         .bytes = pixelBytesOf(data.read(sceneText::textureFile)),
         .boxesWhenRefused = {modelBox}},
        {.name = "Model", .array = false, .bytes = sizeof(Model), .boxesWhenRefused = {modelBox}},
        {.name = "VertexSourceBuffer",
         .array = true,
         .bytes = sourceBytesOf(data.read(sceneText::vertexShaderFile)),
         .boxesWhenRefused = {shaderBox}},
        {.name = "FragmentSourceBuffer",
         .array = true,
         .bytes = sourceBytesOf(data.read(sceneText::fragmentShaderFile)),
         .boxesWhenRefused = {shaderBox}},
    };
}

struct Scenario {
    const char* name;
    std::function<void(const DataTree&)> prepare;
    // The one after the sources, where the starts part ways; none for a start that goes on
    // to its frames.
    std::optional<NamedRequest> lastRequest;
    std::vector<ExpectedBox> boxesWhenNoneRefused;
    const char* errorFile = nullptr;  // written only when nothing is refused
};

// With a broken shader the request after the sources is the buffer for the driver's log;
// refused, it leaves no file and no box of the shader's, only the renderer's.
const Scenario scenarios[] = {
    {.name = "IntactData",
     .prepare = [](const DataTree&) {},
     .lastRequest = std::nullopt,
     .boxesWhenNoneRefused = {}},
    {.name = "VertexShaderDoesNotCompile",
     .prepare =
         [](const DataTree& d) {
             addToMain(d, sceneText::vertexShaderFile, "undeclaredInVertex = 1.0;");
         },
     .lastRequest = NamedRequest{.name = "CompileLogBuffer",
                                 .array = true,
                                 .bytes = std::nullopt,
                                 .boxesWhenRefused = {shaderBox}},
     .boxesWhenNoneRefused = {vertexCompileBox, shaderBox},
     .errorFile = sceneText::shaderErrorFile},
    {.name = "ProgramDoesNotLink",
     .prepare = breakTheLink,
     .lastRequest = NamedRequest{.name = "LinkLogBuffer",
                                 .array = true,
                                 .bytes = std::nullopt,
                                 .boxesWhenRefused = {shaderBox}},
     .boxesWhenNoneRefused = {linkBox, shaderBox},
     .errorFile = sceneText::linkerErrorFile},
};

// Runs the whole program with its nth request refused; returns the requests it made.
// Each run starts on a fresh probe, as a start in a new process would.
std::vector<allocationWatch::Request> runRefusing(std::size_t n) {
    probe::reset();
    // A quit already waiting ends the loop at its first message, before any frame, so a
    // start that succeeds makes no request of the probe's: all are the start's own.
    PostQuitMessage(0);
    allocationWatch::reset();
    allocationWatch::failNthNothrow(n);
    EXPECT_EQ(runProgram(), 0);
    const std::vector<allocationWatch::Request> made = allocationWatch::seen();
    allocationWatch::reset();
    return made;
}

void expectMadeAsNamed(const std::vector<allocationWatch::Request>& made,
                       const std::vector<NamedRequest>& named) {
    for (std::size_t i = 0; i < made.size() && i < named.size(); ++i) {
        EXPECT_EQ(made[i].array, named[i].array) << "request " << i + 1 << ", " << named[i].name;
        if (named[i].bytes) {
            EXPECT_EQ(made[i].bytes, *named[i].bytes)
                << "request " << i + 1 << ", " << named[i].name;
        }
    }
}

class RefusedRequests : public ProgramTest, public testing::WithParamInterface<Scenario> {};

TEST_P(RefusedRequests, EachShowsItsObjectsBoxesAndLeavesNothingAlive) {
    const Scenario& scenario = GetParam();
    DataTree data;
    scenario.prepare(data);
    std::vector<NamedRequest> named = requestsUpToTheSources(data);
    if (scenario.lastRequest) named.push_back(*scenario.lastRequest);

    // Refusing the nth request for n = 1, 2, ... until a start makes fewer than n: by then
    // every request the start makes has had its turn.
    for (std::size_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "refusing request " << n);
        const std::vector<allocationWatch::Request> made = runRefusing(n);
        expectMadeAsNamed(made, named);
        if (made.size() < n) {
            SCOPED_TRACE("nothing refused");
            EXPECT_EQ(made.size(), named.size()) << "the start made other requests than named";
            expectBoxes(scenario.boxesWhenNoneRefused);
            expectDesktopRestored();
            if (scenario.errorFile != nullptr) {
                EXPECT_TRUE(data.exists(scenario.errorFile));
            }
            break;
        }
        ASSERT_LE(n, named.size())
            << "request " << n << " of " << made[n - 1].bytes << " bytes is not named";
        SCOPED_TRACE(named[n - 1].name);
        EXPECT_TRUE(made[n - 1].refused);
        expectBoxes(named[n - 1].boxesWhenRefused);
        expectDesktopRestored();
        EXPECT_EQ(probe::swapCount(), 0);
        EXPECT_FALSE(data.exists(sceneText::shaderErrorFile));
        EXPECT_FALSE(data.exists(sceneText::linkerErrorFile));
    }
}

INSTANTIATE_TEST_SUITE_P(EachStart, RefusedRequests, testing::ValuesIn(scenarios), caseName);

}  // namespace
