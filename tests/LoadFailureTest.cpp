// The reason line on stderr: the control characters of the path and of the reason shown
// escaped, and the line whole with its line end even for the longest path and reason.
#include "platform/LoadFailure.h"

#include <gtest/gtest.h>

#include <string>

#include "import/ModelImport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDir.h"

namespace {

using testing_support::caseName;
using testing_support::PrintTo;

std::string escapedEach(const std::string& text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) shown += "\\x1b";
    return shown;
}

TEST(LoadFailure, TheLongestLineIsWrittenWholeWithItsLineEnd) {
    const std::string path(4096, '\x1b');
    // A reason of plain text as it is; one of control characters each escaped, even when
    // that makes it four times as long.
    for (const char filler : {'r', '\x1b'}) {
        const std::string reason(LoadFailure::capacity - 1, filler);
        LoadFailure failure;
        failure.set("%s", reason.c_str());
        ASSERT_EQ(std::string(failure.text()), reason);

        testing::internal::CaptureStderr();
        reportLoadFailure(path.c_str(), failure);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "torvex: " + escapedEach(path) + ": " +
                      (filler == 'r' ? reason : escapedEach(reason)) + "\n");
    }
}

TEST(LoadFailure, AnEmptyReasonWritesNothing) {
    testing::internal::CaptureStderr();
    reportLoadFailure("model.obj", LoadFailure{});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A model names files of its own, and a reason quotes the name it gave: a terminal must not
// take a clear-screen or a new title from it.
struct NamedByTheModel {
    const char* name;
    const char* file;   // the model's name in its folder
    const char* text;   // the model, its name for another file held in %s
    const char* named;  // that name, as the file holds it
    const char* shown;  // the name as the line shows it
};

class ANameTheModelGives : public testing::TestWithParam<NamedByTheModel> {};

TEST_P(ANameTheModelGives, IsShownEscapedInTheLine) {
    const NamedByTheModel& c = GetParam();
    ScratchDir folder("torvex-named-by-the-model");
    const std::filesystem::path model = folder.path() / c.file;
    char text[1024];
    std::snprintf(text, sizeof text, c.text, c.named);
    ASSERT_TRUE(writeFileBytes(model, text));

    ImportedModel imported;
    LoadFailure failure;
    ASSERT_FALSE(importModel(model.c_str(), ImportOptions{}, imported, failure));
    testing::internal::CaptureStderr();
    reportLoadFailure(c.file, failure);
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_NE(line.find(std::string(c.file) + ": " + c.shown + ": "), std::string::npos) << line;
    for (const char raw : {'\x1b', '\x07'}) EXPECT_EQ(line.find(raw), std::string::npos) << line;
}

constexpr const char* gltfWithBuffer =
    R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":36,"uri":"%s"}],)"
    R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
    R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
    R"("min":[0,0,0],"max":[1,1,0]}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
    R"("nodes":[{"mesh":0}],"scenes":[{"nodes":[0]}],"scene":0})";
constexpr const char* objWithLibrary = "mtllib %s\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\n";

INSTANTIATE_TEST_SUITE_P(
    LoadFailure, ANameTheModelGives,
    testing::Values(NamedByTheModel{"GltfBufferClearingTheScreen", "clear.gltf", gltfWithBuffer,
                                    "b\\u001b[2J.bin", "b\\x1b[2J.bin"},
                    NamedByTheModel{"GltfBufferSettingTheTitle", "title.gltf", gltfWithBuffer,
                                    "b\\u001b]0;owned\\u0007.bin", "b\\x1b]0;owned\\x07.bin"},
                    NamedByTheModel{"ObjLibraryClearingTheScreen", "clear.obj", objWithLibrary,
                                    "m\x1b[2J.mtl", "m\\x1b[2J.mtl"},
                    NamedByTheModel{"ObjLibrarySettingTheTitle", "title.obj", objWithLibrary,
                                    "m\x1b]0;owned\x07.mtl", "m\\x1b]0;owned\\x07.mtl"}),
    caseName);

}  // namespace
