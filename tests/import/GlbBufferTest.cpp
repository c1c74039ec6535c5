// A GLB's buffer 0 read from its binary chunk where it lies: the same model as the buffer in a
// file of its own, however the chunk is laid out, and a view past buffer 0's length refused.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "import/ModelImport.h"
#include "platform/LoadFailure.h"
#include "tests/import/ModelFixtures.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace model_fixtures;
namespace fs = std::filesystem;
using testing_support::PrintTo;

// The untextured cube: its buffer's last view holds the indices, so its last accessor ends
// where the buffer ends.
GltfFiles cubeFiles(const std::string& bufferUri) {
    GltfOptions options;
    options.textured = false;
    return gltfFiles(gltfCube(), options, bufferUri, "", {});
}

void replaceFirst(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

struct GlbCase {
    const char* name;
    // Writes the cube as a GLB into folder and gives its path.
    std::function<fs::path(const fs::path& folder)> make;
};

const GlbCase sameModelCases[] = {
    {"ChunkAsLong",
     [](const fs::path& f) {
         const GltfFiles files = cubeFiles("");
         writeBytes(f / "m.glb", glb(files.json, files.buffer));
         return f / "m.glb";
     }},
    // The chunk padded past buffer 0's length, as writers align it.
    {"ChunkPaddedPastTheBuffer",
     [](const fs::path& f) {
         const GltfFiles files = cubeFiles("");
         std::vector<unsigned char> padded = files.buffer;
         padded.resize(padded.size() + 12, 0xee);
         writeBytes(f / "m.glb", glb(files.json, padded));
         return f / "m.glb";
     }},
    // Buffer 0 a file of its own, the GLB without a binary chunk.
    {"BufferInAFile",
     [](const fs::path& f) {
         const GltfFiles files = cubeFiles("m.bin");
         writeBytes(f / "m.bin", files.buffer);
         writeBytes(f / "m.glb", glb(files.json, {}));
         return f / "m.glb";
     }},
    // A key written with an escape: the library reads it as byteLength, the walk does not
    // follow it, and the file is read as the library has it.
    {"LengthKeyEscaped",
     [](const fs::path& f) {
         GltfFiles files = cubeFiles("");
         replaceFirst(files.json, "\"buffers\":[{\"byteLength\"",
                      "\"buffers\":[{\"byte\\u004cength\"");
         writeBytes(f / "m.glb", glb(files.json, files.buffer));
         return f / "m.glb";
     }},
    // Named twice: the parser keeps the last, so both are what the library must see as 1.
    {"LengthNamedTwice",
     [](const fs::path& f) {
         GltfFiles files = cubeFiles("");
         const std::string length = std::to_string(files.buffer.size());
         replaceFirst(files.json, "\"buffers\":[{\"byteLength\":" + length,
                      "\"buffers\":[{\"byteLength\":4,\"byteLength\":" + length);
         writeBytes(f / "m.glb", glb(files.json, files.buffer));
         return f / "m.glb";
     }},
    // Other members around buffers, with nested arrays and strings holding brackets.
    {"MembersAroundTheBuffers",
     [](const fs::path& f) {
         GltfFiles files = cubeFiles("");
         replaceFirst(
             files.json, "\"buffers\":[{",
             "\"extras\":{\"a\":[[1,2],{\"b\":\"]}[{\\\"\"}]},\"buffers\":[{\"name\":\"x\","
             " \"extras\" : [ ] , ");
         writeBytes(f / "m.glb", glb(files.json, files.buffer));
         return f / "m.glb";
     }},
};

class GlbBuffer : public testing::TestWithParam<GlbCase> {};

TEST_P(GlbBuffer, ReadsTheSameModelAsTheBufferInAFile) {
    ScratchDir scratch("torvex-glb-buffer");
    ASSERT_FALSE(scratch.path().empty());
    const GltfFiles reference = cubeFiles("m.bin");
    writeBytes(scratch.path() / "m.bin", reference.buffer);
    writeText(scratch.path() / "m.gltf", reference.json);
    ImportedModel expected;
    LoadFailure failure;
    ASSERT_TRUE(importModel((scratch.path() / "m.gltf").string().c_str(), {}, expected, failure))
        << failure.text();

    const fs::path folder = scratch.path() / "glb";
    fs::create_directories(folder);
    const fs::path path = GetParam().make(folder);
    ImportedModel model;
    ASSERT_TRUE(importModel(path.string().c_str(), {}, model, failure)) << failure.text();
    ASSERT_EQ(model.vertices.size(), expected.vertices.size());
    EXPECT_EQ(std::memcmp(model.vertices.data(), expected.vertices.data(),
                          expected.vertices.size() * sizeof(ModelVertex)),
              0);
    ASSERT_EQ(model.indices.size(), expected.indices.size());
    EXPECT_TRUE(std::equal(model.indices.begin(), model.indices.end(), expected.indices.begin()));
}

INSTANTIATE_TEST_SUITE_P(Layouts, GlbBuffer, testing::ValuesIn(sameModelCases),
                         testing_support::caseName);

struct GlbRefusalCase {
    const char* name;
    std::function<fs::path(const fs::path& folder)> make;
    const char* reason;  // a part of the one line
};

const GlbRefusalCase refusalCases[] = {
    // The padding after buffer 0 is the chunk's, not the buffer's.
    {"ViewIntoThePadding",
     [](const fs::path& f) {
         GltfFiles files = cubeFiles("");
         std::vector<unsigned char> padded = files.buffer;
         padded.resize(padded.size() + 8, 0);
         replaceFirst(files.json, "\"byteLength\":72}", "\"byteLength\":76}");
         writeBytes(f / "m.glb", glb(files.json, padded));
         return f / "m.glb";
     },
     "buffer view 3 runs past its buffer's 840 bytes"},
    {"BufferLongerThanTheChunk",
     [](const fs::path& f) {
         GltfFiles files = cubeFiles("");
         replaceFirst(files.json, "\"byteLength\":840}", "\"byteLength\":844}");
         writeBytes(f / "m.glb", glb(files.json, files.buffer));
         return f / "m.glb";
     },
     "the glTF parser refused it: Invalid `byteLength'"},
    // Cut inside the binary chunk: the header's length is the whole file's.
    {"CutInTheChunk",
     [](const fs::path& f) {
         const GltfFiles files = cubeFiles("");
         std::vector<unsigned char> bytes = glb(files.json, files.buffer);
         bytes.resize(bytes.size() - 100);
         writeBytes(f / "m.glb", bytes);
         return f / "m.glb";
     },
     "the GLB header gives its length as"},
};

class GlbBufferRefusal : public testing::TestWithParam<GlbRefusalCase> {};

TEST_P(GlbBufferRefusal, SaysWhyInOneLine) {
    ScratchDir scratch("torvex-glb-refusal");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path path = GetParam().make(scratch.path());
    ImportedModel model;
    LoadFailure failure;
    EXPECT_FALSE(importModel(path.string().c_str(), {}, model, failure));
    const std::string line = failure.text();
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_TRUE(model.vertices.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, GlbBufferRefusal, testing::ValuesIn(refusalCases),
                         testing_support::caseName);

}  // namespace
