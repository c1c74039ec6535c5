// A picture a model cannot have (no file, bytes that are no picture, a data: URI that does not
// decode) leaves only its textures out, said in one warning line; one too large for the model
// still refuses it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "import/FormatReaders.h"
#include "import/ModelImport.h"
#include "platform/LoadFailure.h"
#include "tests/import/ModelFixtures.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace model_fixtures;
namespace fs = std::filesystem;
using testing_support::PrintTo;

// A textured quad whose picture is at imageUri, its buffer beside it.
fs::path texturedQuadNaming(const fs::path& folder, const std::string& imageUri) {
    // The buffer's name given here must stay the one it is written under in the next line. The
    // picture itself is left to the caller, who writes it, or not, as the case needs.
    const GltfFiles files = gltfFiles(gltfQuad(), {}, "quad.bin", imageUri, {});
    writeBytes(folder / "quad.bin", files.buffer);
    writeText(folder / "quad.gltf", files.json);
    return folder / "quad.gltf";
}

// A textured triangle in OBJ whose MTL names the picture given.
fs::path objNaming(const fs::path& folder, const std::string& map) {
    // The map is a whole MTL statement, such as "map_Kd gone.png", not just a file name, so one
    // helper serves colour, roughness and alpha maps alike.
    writeText(folder / "m.mtl", "newmtl m\nKd 0.5 0.25 1\n" + map + "\n");
    writeText(folder / "m.obj",
              "mtllib m.mtl\nusemtl m\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/1\n");
    return folder / "m.obj";
}

// Takes 30 bytes off the end and leaves the start whole, so the bytes still pass for a PNG and
// fail only when decoded. A PNG's closing chunk is 12 bytes long, so the cut reaches into what
// stands before it. The picture must be longer than 30 bytes, or the size would wrap around.
std::vector<unsigned char> cutPng() {
    std::vector<unsigned char> png = redOverBluePng();
    png.resize(png.size() - 30);
    return png;
}

// A case's make writes its files into the folder and returns the path of the model to import. The
// test matches warning against the beginning of the line only, so a case may stop before a reason
// worded by the decoder.
struct LeftOutCase {
    const char* name;
    std::function<fs::path(const fs::path& folder)> make;
    // The warning line, whole.
    const char* warning;
};

// A warning names the picture by its file where it has one, and as "image 0" where its bytes are
// inside the model.
const LeftOutCase leftOutCases[] = {
    {"GltfPictureMissing", [](const fs::path& f) { return texturedQuadNaming(f, "gone.png"); },
     "gone.png: No such file or directory; drawn without it"},
    {"GltfPictureCut",
     [](const fs::path& f) {
         writeBytes(f / "cut.png", cutPng());
         return texturedQuadNaming(f, "cut.png");
     },
     "cut.png: the picture does not decode"},
    {"GltfPictureNotAPicture",
     [](const fs::path& f) {
         // The name ends in .png but the bytes are HTML, so this passes only if the content is
         // judged and not the extension.
         writeText(f / "t.png", "<html>not found</html>");
         return texturedQuadNaming(f, "t.png");
     },
     "t.png: not a picture this program decodes"},
    {"GltfPictureUriCutAtANul",
     [](const fs::path& f) {
         // A good t.png lies in the folder on purpose: a reader that let the name end at the
         // decoded %00 would load it and give no warning.
         writeBytes(f / "t.png", redOverBluePng());
         return texturedQuadNaming(f, "t.png%00.jpg");
     },
     "t.png: a name with a NUL byte in it; drawn without it"},
    {"GltfDataUriThatDoesNotDecode",
     [](const fs::path& f) {
         return texturedQuadNaming(f, "data:image/png;base64," + base64(cutPng()));
     },
     "image 0: the picture does not decode"},
    {"GltfPictureAsPlainTextDataUri",
     [](const fs::path& f) {
         // The bytes are a whole PNG, so the stated type is the only reason to leave it out.
         return texturedQuadNaming(f, "data:text/plain;base64," + base64(redOverBluePng()));
     },
     "image 0: a data: URI of type \"text/plain\", which an image cannot have; drawn without it"},
    {"GltfPictureOfAnUnknownDataUri",
     [](const fs::path& f) {
         // 3000 bytes make 4000 characters of base64.
         return texturedQuadNaming(
             f, "data:image/unknown;base64," + base64(std::vector<unsigned char>(3000, 7)));
     },
     "image 0: a data: URI of type \"image/unknown\""},
    {"GlbPictureInItsBufferNotAPicture",
     [](const fs::path& f) {
         // Here the picture is passed as bytes, to go into the model's own buffer, rather than
         // named by a URI.
         const GltfFiles files =
             gltfFiles(gltfQuad(), {}, "", "", std::vector<unsigned char>(64, 0x41));
         writeBytes(f / "m.glb", glb(files.json, files.buffer));
         return f / "m.glb";
     },
     "image 0: not a picture this program decodes"},
    {"ObjPictureMissing", [](const fs::path& f) { return objNaming(f, "map_Kd gone.png"); },
     "gone.png: No such file or directory; drawn without it"},
    {"ObjPictureAFifo",
     [](const fs::path& f) {
         // Opening a FIFO to read normally waits for a writer, and none ever comes here, so an
         // importer that simply opened it would hang the test.
         mkfifo((f / "fifo.png").c_str(), 0600);
         return objNaming(f, "map_Kd fifo.png");
     },
     "fifo.png: not a regular file; drawn without it"},
    {"ObjPictureCut",
     [](const fs::path& f) {
         writeBytes(f / "cut.png", cutPng());
         return objNaming(f, "map_Kd cut.png");
     },
     "cut.png: the picture does not decode"},
    {"ObjRoughnessMapMissing", [](const fs::path& f) { return objNaming(f, "map_Pr gone.png"); },
     "gone.png: No such file or directory; drawn without it"},
    {"ObjAlphaMapMissing", [](const fs::path& f) { return objNaming(f, "map_d gone.png"); },
     "gone.png: No such file or directory; drawn without it"},
};

class PictureLeftOut : public testing::TestWithParam<LeftOutCase> {};

TEST_P(PictureLeftOut, WarnsOnceAndDrawsThePartWithoutIt) {
    ScratchDir scratch("torvex-picture-left-out");
    // With an empty path the files would be written relative to the working directory.
    ASSERT_FALSE(scratch.path().empty());
    const fs::path path = GetParam().make(scratch.path());
    ImportedModel model;
    LoadFailure failure;
    ASSERT_TRUE(importModel(path.string().c_str(), {}, model, failure)) << failure.text();
    // Must stop the test on failure, as the first line is read next.
    ASSERT_EQ(model.warnings.lines().size(), 1u);
    const std::string& line = model.warnings.lines()[0];
    EXPECT_EQ(line.substr(0, std::strlen(GetParam().warning)), GetParam().warning) << line;
    // 18 is the length of "; drawn without it". Together with the check above, this pins both ends
    // of the line and leaves the middle free.
    EXPECT_EQ(line.substr(line.size() - 18), "; drawn without it") << line;
    // Reasons that come from elsewhere, such as a decoder, must not break the line in two.
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    // A lost picture leaves no empty entry behind, which is why the materials below must hold -1
    // and not an index.
    EXPECT_TRUE(model.images.empty());
    // Without a material the loop below would check nothing and still pass.
    ASSERT_FALSE(model.materials.empty());
    for (const ModelMaterial& material : model.materials) {
        EXPECT_EQ(material.baseColorTexture.image, -1);
        EXPECT_EQ(material.metallicRoughnessTexture.image, -1);
        // As if no map were named: opaque, its own factors.
        EXPECT_EQ(material.alphaMode, AlphaMode::opaque);
    }
    // The geometry must survive the loss of its picture.
    EXPECT_FALSE(model.indices.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureLeftOut, testing::ValuesIn(leftOutCases),
                         testing_support::caseName);

// A model naming many lost pictures says a few lines and how many more; one picture named
// twice is said once.
TEST(PictureLeftOut, SaysAFewLinesAndHowManyMore) {
    ScratchDir scratch("torvex-pictures-left-out");
    std::string mtl, obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\n";
    for (int i = 0; i < 7; ++i) {
        const std::string name = "m" + std::to_string(i);
        // Each material names its picture twice, as map_Kd and map_Ke: 14 mentions of 7 pictures.
        // Counting mentions instead of pictures would raise the number of further warnings checked
        // below.
        mtl += "newmtl " + name + "\nmap_Kd gone" + std::to_string(i) + ".png\nmap_Ke gone" +
               std::to_string(i) + ".png\n";
        // Each material gets a face, so all seven are in use.
        obj += "usemtl " + name + "\nf 1/1 2/1 3/1\n";
    }
    writeText(scratch.path() / "m.mtl", mtl);
    writeText(scratch.path() / "m.obj", "mtllib m.mtl\n" + obj);
    ImportedModel model;
    LoadFailure failure;
    ASSERT_TRUE(importModel((scratch.path() / "m.obj").c_str(), {}, model, failure))
        << failure.text();
    EXPECT_EQ(model.warnings.lines().size(), ImportWarnings::kept);
    EXPECT_EQ(model.warnings.more(), 7 - ImportWarnings::kept);
    LoadFailure more;
    ASSERT_TRUE(model.warnings.moreLine(more));
    // The 3 is written out and rests on ImportWarnings::kept being 4 (7 - 4 = 3); a change to that
    // constant must be followed here.
    EXPECT_STREQ(more.text(), "and 3 more like these");
}

// Too large for what a model may hold is no lost picture: the model is refused, as before.
TEST(PictureLeftOut, APictureTooLargeStillRefusesTheModel) {
    ScratchDir scratch("torvex-picture-too-large");
    // A PNG header of 20000 x 20000 pixels.
    std::vector<unsigned char> png = redOverBluePng();
    // Width and height are big-endian four-byte fields at 16 and 20, after the 8-byte signature
    // and the header chunk's length and type. 0x4e20 is 20000. The checksum and pixel data stay
    // those of the small picture, so the expected refusal has to come from the header's size.
    for (const std::size_t at : {16, 20}) {
        png[at] = 0;
        png[at + 1] = 0;
        png[at + 2] = 0x4e;
        png[at + 3] = 0x20;
    }
    writeBytes(scratch.path() / "big.png", png);
    ImportedModel model;
    LoadFailure failure;
    // Both models are written before the first import; their file names differ, so they share the
    // folder and the one big.png.
    for (const fs::path& path : {texturedQuadNaming(scratch.path(), "big.png"),
                                 objNaming(scratch.path(), "map_Kd big.png")}) {
        // A failed check does not end the loop, so the OBJ is tried even if the glTF was wrongly
        // taken.
        EXPECT_FALSE(importModel(path.c_str(), {}, model, failure)) << path;
        EXPECT_NE(std::strstr(failure.text(), "big.png: a picture of 20000 x 20000"), nullptr)
            << failure.text();
    }
}

}  // namespace
