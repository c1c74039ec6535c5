// What glTF files open and why one is refused: the checks before the parser, quantized and
// sparse attributes, and a picture that cannot be had leaving only its textures out (glTF,
// OBJ and a format read through Assimp alike).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "import/FormatReaders.h"
#include "import/GltfExtensions.h"
#include "import/ModelImport.h"
#include "platform/LoadFailure.h"
#include "tests/import/ModelFixtures.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace model_fixtures;
namespace fs = std::filesystem;
using testing_support::PrintTo;

// These are glTF's componentType codes. They go into the accessors as they stand, and
// componentBytes, largest and isSigned work out size, range and sign from them, so a type added
// here needs a branch in each.
constexpr int signedByte = 5120, unsignedByte = 5121, signedShort = 5122, unsignedShort = 5123,
              floatType = 5126;

// The untextured quad's JSON with text replacing the first match of from.
fs::path quadWith(const fs::path& folder, const std::string& from, const std::string& to,
                  GltfOptions options = {}) {
    // The options are this function's own copy, so the caller's stay as they were. The quad is
    // always untextured here, which leaves the JSON without a picture that could be refused first.
    options.textured = false;
    GltfFiles files = gltfFiles(gltfQuad(), options, "quad.bin", "", {});
    // An empty from leaves the JSON alone: required makes its change through the options instead
    // and has no text to swap.
    if (!from.empty()) {
        const std::size_t at = files.json.find(from);
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and this
        // function has to return a path. The message names the text that the fixture's JSON no
        // longer holds.
        EXPECT_NE(at, std::string::npos) << from;
        // With npos, replace would throw and hide the message above.
        if (at != std::string::npos) files.json.replace(at, from.size(), to);
    }
    // The JSON names its buffer "quad.bin", so the bytes must lie beside it under that very name.
    writeBytes(folder / "quad.bin", files.buffer);
    writeText(folder / "quad.gltf", files.json);
    return folder / "quad.gltf";
}

// The extension under test stands second in the required list, after KHR_texture_transform. The
// refusals expected name the second, so a reader that stopped at the first entry would not pass.
fs::path required(const fs::path& folder, const std::string& extension) {
    GltfOptions options;
    options.topLevelExtra = "\"extensionsRequired\":[\"KHR_texture_transform\",\"" + extension +
                            "\"],\"extensionsUsed\":[\"" + extension + "\"]";
    return quadWith(folder, "", "", options);
}

fs::path namedFile(const fs::path& folder, const char* name, const std::string& text) {
    writeText(folder / name, text);
    return folder / name;
}

// One file to refuse. The test compares only as many characters as line has, so a line that stops
// early leaves the rest of the message open.
struct RefusalCase {
    const char* name;
    // Runs inside the test, writes what it needs into the test's own scratch folder and returns
    // the path to open.
    std::function<fs::path(const fs::path& folder)> make;
    // The whole line, or where the line goes on to quote the library, its start.
    const char* line;
};

// The line break after the doctype matters: the quote expected closes right after "<!DOCTYPE
// html>", so nothing of the second line may show in the refusal.
const char html[] = "<!DOCTYPE html>\n<html><head><title>Duck - Download</title></head></html>\n";

// The web page comes once as .glb and once as .gltf with the same line expected, so the answer has
// to come from the contents and not from the file's extension.
const RefusalCase refusalCases[] = {
    {"WebPageAsGlb", [](const fs::path& f) { return namedFile(f, "Duck.glb", html); },
     "not a glTF file: it begins with \"<!DOCTYPE html>\""},
    {"WebPageAsGltf", [](const fs::path& f) { return namedFile(f, "Duck.gltf", html); },
     "not a glTF file: it begins with \"<!DOCTYPE html>\""},
    {"LongTextCutShort",
     [](const fs::path& f) { return namedFile(f, "m.gltf", std::string(200, 'x')); },
     "not a glTF file: it begins with \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\""},
    {"BinaryJunk",
     [](const fs::path& f) {
         // Twelve bytes, of which the line shows the first eight in hex and then dots: 'E' is 45,
         // 'L' is 4c, 'F' is 46. The control byte 7f in front keeps the start from being quoted as
         // text.
         writeBytes(f / "m.glb", {0x7f, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0});
         return f / "m.glb";
     },
     "not a glTF file: it begins with the bytes 7f 45 4c 46 02 01 01 00 ..., not text"},
    {"EmptyFile", [](const fs::path& f) { return namedFile(f, "m.gltf", ""); },
     "not a glTF file: it is empty"},
    {"JsonThatIsNotGltf",
     [](const fs::path& f) {
         // Well-formed JSON, so only the lack of "asset", which glTF demands of every file, can
         // give it away.
         return namedFile(f, "m.gltf", "{\"name\":\"package\",\"version\":1}");
     },
     "not a glTF file: its JSON has no \"asset\" object"},
    {"JsonArray", [](const fs::path& f) { return namedFile(f, "m.gltf", " [1, 2]"); },
     "not a glTF file: it begins with \"[1, 2]\""},
    {"MalformedJson",
     [](const fs::path& f) {
         return namedFile(f, "m.gltf", "{\"asset\":\n{\"version\" \"2.0\"}}");
     },
     "its JSON is malformed at line 2, column 16"},
    {"JsonCutShort",
     [](const fs::path& f) { return namedFile(f, "m.gltf", "{\"asset\":\n{\"version\":\"2.0\""); },
     "its JSON breaks off at line 2, before its end"},
    {"Version1",
     [](const fs::path& f) { return quadWith(f, "\"version\":\"2.0\"", "\"version\":\"1.0\""); },
     "a glTF of version 1.0; only glTF 2 is read: export it as glTF 2.0"},
    {"NeedsANewerReader",
     [](const fs::path& f) {
         // In glTF it is minVersion that says what a reader must support; a higher minor version
         // alone asks no more of it. Hence both are set, and the refusal speaks of the reader
         // needed.
         return quadWith(f, "\"version\":\"2.0\"", "\"version\":\"2.1\",\"minVersion\":\"2.1\"");
     },
     "it needs a reader of glTF 2.1; this program reads glTF 2.0"},
    {"MeshesNotAList",
     [](const fs::path& f) {
         // The real list moves to "_meshes" so that its brackets still match and the JSON stays
         // well-formed. What is left to refuse is that "meshes" is now an object.
         return quadWith(f, "\"meshes\":[", "\"meshes\":{\"m\":1},\"_meshes\":[");
     },
     "its \"meshes\" is not a list"},
    {"AccessorWithoutItsCount", [](const fs::path& f) { return quadWith(f, "\"count\":4,", ""); },
     "accessors 0 has no \"count\""},
    {"IndicesWithoutABufferView",
     [](const fs::path& f) { return quadWith(f, "{\"bufferView\":3,", "{"); },
     "mesh 0: primitive 0 has indices without a buffer view (all zero, or sparse), which this "
     "program does not read"},
    {"Basisu", [](const fs::path& f) { return required(f, "KHR_texture_basisu"); },
     "its pictures are KTX2 (KHR_texture_basisu), which this program never reads; export them "
     "as PNG or JPEG"},
    {"UnknownExtension", [](const fs::path& f) { return required(f, "VENDOR_made_up"); },
     "needs the glTF extension VENDOR_made_up, which this program does not read"},
    // Required, it is checked before the buffers: the one missing here is never asked for.
    {"RequiredBeforeBuffers",
     [](const fs::path& f) {
         // The files are written complete first, then the buffer is taken away. Were buffers read
         // before the required extensions, the line would speak of a missing file instead.
         const fs::path path = required(f, "KHR_texture_basisu");
         fs::remove(f / "quad.bin");
         return path;
     },
     "its pictures are KTX2 (KHR_texture_basisu)"},
    // A picture whose view runs past its buffer's stated length, which the parser would take
    // the address of before any range of ours is checked.
    {"PictureViewPastItsBuffer",
     [](const fs::path& f) {
         // A picture of one pixel is enough: it is never decoded, only its place in the buffer
         // counts.
         const std::vector<unsigned char> picture =
             encodePicture("png", 1, 1, {255, 255, 255, 255});
         GltfFiles files = gltfFiles(gltfQuad(), {}, "quad.bin", "", picture);
         // The closing brace is part of the text looked for, so that it matches an object that
         // ends with this length, as the buffer's entry does.
         const std::string stated = "\"byteLength\":" + std::to_string(files.buffer.size()) + "}";
         const std::size_t at = files.json.find(stated);
         EXPECT_NE(at, std::string::npos);
         if (at != std::string::npos) {
             // Four bytes less than there are cuts into the last view of the buffer, which the
             // expected line shows to be the picture's.
             files.json.replace(at, stated.size(),
                                "\"byteLength\":" + std::to_string(files.buffer.size() - 4) + "}");
         }
         // The file keeps all its bytes; only the length stated in the JSON is short. The refusal
         // thus has to come from comparing the view with the stated length.
         writeBytes(f / "quad.bin", files.buffer);
         writeText(f / "quad.gltf", files.json);
         return f / "quad.gltf";
     },
     "image 0: its buffer view runs past its buffer"},
    // What still reaches the library's own checks comes after words of ours.
    {"LibraryWordsAfterOurs",
     [](const fs::path& f) {
         // View 0 holds the positions, 12 bytes each, and a stride of 2 is below the 4 that glTF
         // allows at least. The expected text ends at our own words, because what follows is the
         // library's and may change with it.
         return quadWith(f, "{\"buffer\":0,\"byteOffset\":0,",
                         "{\"buffer\":0,\"byteStride\":2,"
                         "\"byteOffset\":0,");
     },
     "the glTF parser refused it: "},
};

class GltfRefusal : public testing::TestWithParam<RefusalCase> {};

// Each case is written to a scratch folder, opened through importModel like any model, and its
// message held against three rules: the right start, a single line, and no library's wording in
// it.
TEST_P(GltfRefusal, SaysTheTrueReasonInOneLine) {
    ScratchDir scratch("torvex-gltf-refusal");
    // With an empty path the cases would write their files into the working directory, so the test
    // stops here.
    ASSERT_FALSE(scratch.path().empty());
    const fs::path path = GetParam().make(scratch.path());
    ImportedModel model;
    LoadFailure failure;
    EXPECT_FALSE(importModel(path.string().c_str(), {}, model, failure));
    // The message is cut to the length of the expected line before comparing. EXPECT_EQ on two
    // strings prints both when they differ, which a plain prefix test would not.
    EXPECT_EQ(std::string(failure.text()).substr(0, std::strlen(GetParam().line)), GetParam().line);
    EXPECT_EQ(std::strchr(failure.text(), '\n'), nullptr) << failure.text();
    // These marks of the libraries' own messages may not show in any case, not even where the line
    // goes on to quote the parser.
    for (const char* library : {"json.exception", "accessor[", "tinygltf"})
        EXPECT_EQ(std::strstr(failure.text(), library), nullptr) << failure.text();
}

INSTANTIATE_TEST_SUITE_P(Cases, GltfRefusal, testing::ValuesIn(refusalCases),
                         testing_support::caseName);

// What a build leaves undecoded (Draco and WebP in the Windows cross build, KTX2 in every
// build) is refused by a line that names the extension and says what to do instead.
TEST(GltfExtensionTable, AnExtensionThisBuildDoesNotReadSaysSoAndWhatToDo) {
    // Each of these must have a row whether or not this build reads it. A missing row stops the
    // test, as the lines below go through the pointer.
    for (const char* name : {"KHR_draco_mesh_compression", "EXT_meshopt_compression",
                             "EXT_texture_webp", "KHR_texture_basisu", "EXT_mesh_gpu_instancing",
                             "KHR_mesh_quantization", "KHR_materials_unlit"}) {
        SCOPED_TRACE(name);
        const GltfExtensionRow* row = gltfExtension(name);
        ASSERT_NE(row, nullptr);
        // An extension that is read needs no refusal text, so which rows are checked further
        // depends on the build.
        if (row->read) continue;
        ASSERT_NE(row->refusal, nullptr);
        // The row's text has to carry the extension's full name and the word "export", the advice
        // on what to do instead.
        EXPECT_NE(std::strstr(row->refusal, name), nullptr) << row->refusal;
        EXPECT_NE(std::strstr(row->refusal, "export"), nullptr) << row->refusal;
    }
    // The loop passes over whatever is read and so would not notice a changed flag. These two are
    // pinned by name because they are the same in all builds.
    ASSERT_NE(gltfExtension("KHR_texture_basisu"), nullptr);
    EXPECT_FALSE(gltfExtension("KHR_texture_basisu")->read);
    EXPECT_TRUE(gltfExtension("EXT_meshopt_compression")->read) << "decoded in every build";
}

// Values as the bytes of one component type.
std::vector<unsigned char> componentBytes(int type, const std::vector<double>& values) {
    std::vector<unsigned char> bytes;
    for (const double value : values) {
        const long long q = std::llround(value);
        // A float would get 2 here, but it leaves through its own branch below before size is
        // used.
        const int size = type == signedByte || type == unsignedByte ? 1 : 2;
        if (type == floatType) {
            // The four bytes are copied as they lie in memory, which matches glTF's order on a
            // little-endian machine.
            const float f = static_cast<float>(value);
            const auto* at = reinterpret_cast<const unsigned char*>(&f);
            bytes.insert(bytes.end(), at, at + 4);
            continue;
        }
        // Shifting and cutting to a byte keeps the two's complement form, so negative values need
        // no branch of their own.
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(q >> (8 * i)));
    }
    return bytes;
}

struct QuantizedCase {
    const char* name;
    int componentType;
    // When set, the reader divides the stored integer by the type's largest value, so 255 in an
    // unsigned byte reads as 1.
    bool normalized;
};

// Every component type KHR_mesh_quantization lets positions and texture coordinates have.
const QuantizedCase quantizedCases[] = {
    {"Float", floatType, false},
    {"Byte", signedByte, false},
    {"NormalizedByte", signedByte, true},
    {"UnsignedByte", unsignedByte, false},
    {"NormalizedUnsignedByte", unsignedByte, true},
    {"Short", signedShort, false},
    {"NormalizedShort", signedShort, true},
    {"UnsignedShort", unsignedShort, false},
    {"NormalizedUnsignedShort", unsignedShort, true},
};

// The stored integer that a normalized accessor reads as 1. A float falls through to 1, which
// leaves texture coordinates of 0 and 1 unscaled in the test below.
double largest(int type) {
    switch (type) {
        case signedByte:
            return 127;
        case unsignedByte:
            return 255;
        case signedShort:
            return 32767;
        case unsignedShort:
            return 65535;
    }
    return 1;
}

GltfAttribute attribute(const char* name, int componentType, const char* type, bool normalized,
                        std::vector<unsigned char> bytes) {
    GltfAttribute made;
    made.name = name;
    made.componentType = componentType;
    made.type = type;
    // Fixed at the quad's four corners, so bytes must hold exactly four elements of the type: 12
    // components for VEC3, 8 for VEC2.
    made.count = 4;
    made.normalized = normalized;
    made.bytes = std::move(bytes);
    return made;
}

// Float counts as signed because it can hold the corners at -1 as they are; only the unsigned
// types need the shift by one.
bool isSigned(int type) {
    return type == signedByte || type == signedShort || type == floatType;
}

class QuantizedAttribute : public testing::TestWithParam<QuantizedCase> {};

// The quad's corners at +-1 stored as integers q = (p + b) * a, the node scaling them back:
// the model the node places is the float quad's; its texture coordinates, 0 or the type's
// largest value, decode as the type says.
TEST_P(QuantizedAttribute, ReadsPositionsAndTexcoordsIntoTheSameModel) {
    const QuantizedCase& c = GetParam();
    const double top = largest(c.componentType);
    // Signed types map -1..1 onto -top..top. Unsigned ones first shift to 0..2, so half of top
    // suffices: for an unsigned byte a is 127.5 and the corners become 0 and 255.
    const double a = c.componentType == floatType ? 1 : (isSigned(c.componentType) ? top : top / 2);
    const double b = isSigned(c.componentType) ? 0 : 1;
    const GltfMesh quad = gltfQuad();
    std::vector<double> positions, texcoords;
    for (const float p : quad.positions) positions.push_back((p + b) * a);
    for (const float t : quad.texcoords) texcoords.push_back(t * top);
    // What the reader makes of a stored value, and the node's transform that undoes a and b.
    const double decoded = c.normalized ? 1 / top : 1;
    // For a normalized unsigned byte this is 1 / (127.5 / 255) = 2: the stored 0 and 255 read as 0
    // and 1, and the node takes them to 0 * 2 - 1 = -1 and 1 * 2 - 1 = 1. Not normalized, the
    // scale is 1 / 127.5.
    const double scale = 1 / (a * decoded);
    GltfOptions options;
    options.textured = false;
    options.topLevelExtra =
        "\"extensionsRequired\":[\"KHR_mesh_quantization\"],"
        "\"extensionsUsed\":[\"KHR_mesh_quantization\"]";
    char transform[256];
    // Seventeen digits carry a double through text unchanged, which the tiny scales of the short
    // types need. For signed types -b prints as "-0", which is a valid JSON number.
    std::snprintf(transform, sizeof transform,
                  "\"scale\":[%.17g,%.17g,%.17g],"
                  "\"translation\":[%g,%g,%g]",
                  scale, scale, scale, -b, -b, -b);
    options.nodeExtra = transform;
    options.attributes = {attribute("POSITION", c.componentType, "VEC3", c.normalized,
                                    componentBytes(c.componentType, positions)),
                          attribute("TEXCOORD_0", c.componentType, "VEC2", c.normalized,
                                    componentBytes(c.componentType, texcoords))};
    ScratchDir scratch("torvex-quantized");
    const fs::path path = writeGltf(scratch.path(), quad, options);
    ImportedModel model;
    LoadFailure failure;
    ASSERT_TRUE(importModel(path.c_str(), {}, model, failure)) << failure.text();
    const ModelBounds bounds = modelBounds(model);
    // Only x and y are compared. A coordinate of 0 does not survive the unsigned types exactly: (0
    // + 1) * 127.5 rounds to 128, which the node places at 128 / 127.5 - 1 = 0.0039, outside the
    // tolerance.
    for (int axis = 0; axis < 2; ++axis) {
        EXPECT_NEAR(bounds.min[axis], -1, 1e-4) << axis;
        EXPECT_NEAR(bounds.max[axis], 1, 1e-4) << axis;
    }
    ASSERT_EQ(model.vertices.size(), 4u);
    // For an unsigned byte the larger coordinate is 255 as plain integers and 1 when normalized:
    // the node's transform undoes the scaling of positions but has no hold on texture coordinates.
    for (const ModelVertex& vertex : model.vertices) {
        // Each corner's coordinates are 0 or the type's largest value, as the type decodes it.
        EXPECT_TRUE(std::fabs(vertex.tu) < 1e-6 || std::fabs(vertex.tu - top * decoded) < 1e-6)
            << vertex.tu;
        EXPECT_TRUE(std::fabs(vertex.tv) < 1e-6 || std::fabs(vertex.tv - top * decoded) < 1e-6)
            << vertex.tv;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, QuantizedAttribute, testing::ValuesIn(quantizedCases),
                         testing_support::caseName);

// Normals and tangents as normalized bytes and shorts, the ways the extension allows.
TEST(QuantizedAttribute, ReadsNormalsAndTangentsOfNormalizedBytesAndShorts) {
    for (const int type : {signedByte, signedShort}) {
        SCOPED_TRACE(type);
        const double top = largest(type);
        // Normals +z, tangents +x with w -1.
        std::vector<double> normals, tangents;
        for (int v = 0; v < 4; ++v) {
            normals.insert(normals.end(), {0, 0, top});
            tangents.insert(tangents.end(), {top, 0, 0, -top});
        }
        GltfOptions options;
        options.textured = false;
        GltfAttribute normal =
            attribute("NORMAL", type, "VEC3", true, componentBytes(type, normals));
        GltfAttribute tangent =
            attribute("TANGENT", type, "VEC4", true, componentBytes(type, tangents));
        options.attributes = {normal, tangent};
        ScratchDir scratch("torvex-quantized-normals");
        const fs::path path = writeGltf(scratch.path(), gltfQuad(), options);
        ImportedModel model;
        LoadFailure failure;
        ASSERT_TRUE(importModel(path.c_str(), {}, model, failure)) << failure.text();
        // The loop below uses one index for both lists, so their sizes must agree before it
        // starts.
        ASSERT_EQ(model.extras.size(), model.vertices.size());
        for (std::size_t i = 0; i < model.vertices.size(); ++i) {
            // glTF's +z is the program's -z.
            EXPECT_NEAR(model.vertices[i].nz, -1.0f, 1e-6);
            EXPECT_NEAR(model.extras[i].tangent[0], 1.0f, 1e-6);
            // Stored as -1, expected as +1: mirroring z reverses the cross product of normal and
            // tangent, so the sign in w has to turn with it for the bitangent to keep its
            // direction.
            EXPECT_EQ(model.extras[i].tangent[3], 1.0f);
        }
    }
}

// Sparse indices are written as two bytes each; the doubles are only the form that componentBytes
// takes.
std::vector<unsigned char> shorts(const std::vector<int>& values) {
    std::vector<double> doubles(values.begin(), values.end());
    return componentBytes(unsignedShort, doubles);
}

struct SparseCase {
    const char* name;
    // False leaves the accessor without a buffer view, and glTF then has its elements start as
    // zeros before the sparse values go over them.
    bool withView;
    std::vector<int> indices;  // of the quad's corners moved
    const char* refusal;       // null: read
};

// Four elements make 3 the last valid index, so the 4 in the last case is the first one past the
// end. Index 1 before it is valid, so checking only the first would not be enough.
const SparseCase sparseCases[] = {
    {"OverItsBufferView", true, {1, 2}, nullptr},
    {"WithoutABufferView", false, {1, 2, 3}, nullptr},
    {"IndexPastTheCount", true, {1, 4}, "accessor 3: a sparse index of 4; the accessor has 4"},
};

class SparseAccessor : public testing::TestWithParam<SparseCase> {};

// The quad's positions once more as a sparse accessor whose values move the corners named
// to x = 3: the box shows them moved, and an index past the count is refused.
TEST_P(SparseAccessor, PutsItsValuesOverItsElements) {
    const SparseCase& c = GetParam();
    const GltfMesh quad = gltfQuad();
    std::vector<float> moved;
    for (const int corner : c.indices) {
        // The index of 4 has no corner to copy from, so corner 0 lends its y and z. The values
        // stay as many as the indices, and the bad index is then the only thing wrong. Corner 2
        // starts at float 6.
        const std::size_t at = std::size_t(corner < 4 ? corner : 0) * 3;
        moved.insert(moved.end(), {3.0f, quad.positions[at + 1], quad.positions[at + 2]});
    }
    GltfAttribute position =
        attribute("POSITION", floatType, "VEC3", false, floatBytes(quad.positions));
    position.withoutView = !c.withView;
    // Count, indices and values belong together: n indices need n positions of three floats, all
    // built from c.indices.
    position.sparseCount = c.indices.size();
    position.sparseIndices = shorts(c.indices);
    position.sparseValues = floatBytes(moved);
    GltfOptions options;
    options.textured = false;
    options.attributes = {position};
    ScratchDir scratch("torvex-sparse");
    const fs::path path = writeGltf(scratch.path(), quad, options);
    ImportedModel model;
    LoadFailure failure;
    const bool read = importModel(path.c_str(), {}, model, failure);
    if (c.refusal != nullptr) {
        EXPECT_FALSE(read);
        EXPECT_NE(std::strstr(failure.text(), c.refusal), nullptr) << failure.text();
        return;
    }
    ASSERT_TRUE(read) << failure.text();
    const ModelBounds bounds = modelBounds(model);
    // The unmoved quad ends at x = 1, so a 3 here can only come from the sparse values.
    EXPECT_FLOAT_EQ(bounds.max[0], 3.0f);
    // Corners not moved keep their place (x = -1 over a view, 0 from none).
    EXPECT_FLOAT_EQ(bounds.min[0], c.withView ? -1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SparseAccessor, testing::ValuesIn(sparseCases),
                         testing_support::caseName);

}  // namespace
