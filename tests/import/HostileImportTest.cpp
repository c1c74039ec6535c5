// Hostile model files: each is refused with one line saying why, and nothing outside the
// model's folder is read, nothing waits on a FIFO and nothing huge is allocated on a claim.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "import/ImageReader.h"
#include "import/ModelImport.h"
#include "import/PolygonCut.h"
#include "platform/LoadFailure.h"
#include "tests/import/ModelFixtures.h"
#include "tests/support/NamedCases.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace model_fixtures;
namespace fs = std::filesystem;

// A glTF quad whose buffer is the file bufferUri names.
fs::path quadNaming(const fs::path& folder, const std::string& bufferUri) {
    GltfOptions options;
    options.textured = false;
    const GltfFiles files = gltfFiles(gltfQuad(), options, bufferUri, "", {});
    writeText(folder / "quad.gltf", files.json);
    return folder / "quad.gltf";
}

// The same quad's buffer, so that a forbidden copy of it would load if it were read.
std::vector<unsigned char> quadBuffer() {
    GltfOptions options;
    options.textured = false;
    // The URI has no part in the bytes, so any name does. The options match those of quadNaming,
    // so that the size agrees with the length its JSON states.
    return gltfFiles(gltfQuad(), options, "x", "", {}).buffer;
}

// A PNG header claiming width x height, with a few compressed rows after it: decoding it all
// would take width * height * 4 bytes.
std::vector<unsigned char> pngClaiming(std::uint32_t width, std::uint32_t height) {
    // The signature and the chunks are well-formed, checksums included, so that the claimed size
    // is what there is to object to. At 28000 x 28000 the pixels would take 3,136,000,000 bytes.
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Writes one PNG chunk: length, type, data, checksum. The numbers go high byte first, as PNG
    // has them.
    auto chunk = [&](const char* type, const std::vector<unsigned char>& data) {
        // The length counts the data alone, without the type or the checksum.
        const std::uint32_t length = static_cast<std::uint32_t>(data.size());
        for (int i = 3; i >= 0; --i) png.push_back(static_cast<unsigned char>(length >> (8 * i)));
        // Type and data are joined first because the checksum covers both, though not the length.
        std::vector<unsigned char> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        png.insert(png.end(), body.begin(), body.end());
        const std::uint32_t crc =
            static_cast<std::uint32_t>(crc32(0, body.data(), uInt(body.size())));
        for (int i = 3; i >= 0; --i) png.push_back(static_cast<unsigned char>(crc >> (8 * i)));
    };
    std::vector<unsigned char> header;
    for (const std::uint32_t v : {width, height}) {
        for (int i = 3; i >= 0; --i) header.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    // Eight bits a channel, red, green, blue and alpha, with PNG's standard compression and
    // filtering and no interlacing: four bytes a pixel.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", header);
    // One row of zeros: a filter byte and four bytes a pixel, 112001 bytes for a width of 28000.
    // Zeros pack down to very little, so the file stays small whatever it claims.
    std::vector<unsigned char> rows(std::size_t(width) * 4 + 1, 0);
    std::vector<unsigned char> packed(compressBound(uLong(rows.size())));
    // This is both input and output: compress takes the room there is and leaves the size it used.
    uLongf packedSize = uLongf(packed.size());
    compress(packed.data(), &packedSize, rows.data(), uLong(rows.size()));
    // The vector was made for the worst case; without the cut the chunk would carry unused bytes
    // after the compressed stream.
    packed.resize(packedSize);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return png;
}

// A model of one OBJ file of the text given.
std::function<fs::path(const fs::path&, const fs::path&)> objNamed(std::string text) {
    // The text is captured by value because the lambda is kept in the table and called long after
    // the argument is gone.
    return [text](const fs::path& folder, const fs::path&) {
        writeText(folder / "m.obj", text);
        return folder / "m.obj";
    };
}

// The quad as a GLB whose header gives version.
fs::path glbOfVersion(const fs::path& folder, std::uint32_t version) {
    const GltfFiles files = gltfFiles(gltfQuad(), {}, "", "", redOverBluePng());
    std::vector<unsigned char> bytes = glb(files.json, files.buffer);
    // The GLB header is a magic of 4 bytes, the version, then the total length, so the version
    // starts at byte 4. All else in the file stays as it should be for version 2.
    std::memcpy(&bytes[4], &version, 4);
    writeBytes(folder / "quad.glb", bytes);
    return folder / "quad.glb";
}

// One model to refuse. The reason is searched for anywhere in the message, so it may leave out the
// path or the words around it.
struct HostileCase {
    const char* name;
    // Makes the model in folder (outside is a sibling folder of it) and gives its path.
    std::function<fs::path(const fs::path& folder, const fs::path& outside)> make;
    // A part of the one line the refusal must give.
    const char* reason;
};
using testing_support::PrintTo;

const HostileCase hostileCases[] = {
    {"AbsoluteBufferUri",
     [](const fs::path& folder, const fs::path& outside) {
         writeBytes(outside / "secret.bin", quadBuffer());
         return quadNaming(folder, (outside / "secret.bin").string());
     },
     "an absolute path, outside the model's folder"},
    {"EtcPasswdAsBuffer",
     [](const fs::path& folder, const fs::path&) { return quadNaming(folder, "/etc/passwd"); },
     "/etc/passwd: an absolute path"},
    {"DotDotEscape",
     [](const fs::path& folder, const fs::path& outside) {
         // The copy outside is complete and would load, so a reader that followed the path would
         // import the model and fail the test.
         writeBytes(outside / "secret.bin", quadBuffer());
         // With the folders the test makes this is "../elsewhere/secret.bin", a path that does
         // lead to the file.
         return quadNaming(folder, "../" + outside.filename().string() + "/secret.bin");
     },
     "outside the model's folder"},
    {"SymlinkOutOfTheFolder",
     [](const fs::path& folder, const fs::path& outside) {
         writeBytes(outside / "secret.bin", quadBuffer());
         // The name "link.bin" has nothing suspicious in it, neither a slash nor dots. Only
         // resolving the link shows that the file lies elsewhere.
         fs::create_symlink(outside / "secret.bin", folder / "link.bin");
         return quadNaming(folder, "link.bin");
     },
     "link.bin: outside the model's folder"},
    {"FifoAsBuffer",
     [](const fs::path& folder, const fs::path&) {
         // Opening a FIFO to read waits until someone opens it to write, and nobody does here. A
         // reader that opened before looking at the kind of file would hang the test, not merely
         // fail it.
         mkfifo((folder / "fifo.bin").c_str(), 0600);
         return quadNaming(folder, "fifo.bin");
     },
     "fifo.bin: not a regular file"},
    {"FifoAsMtllib",
     [](const fs::path& folder, const fs::path&) {
         mkfifo((folder / "fifo.mtl").c_str(), 0600);
         // The triangle itself is sound, so the model is refused for its material library alone.
         writeText(folder / "m.obj", "mtllib fifo.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
         return folder / "m.obj";
     },
     "fifo.mtl: not a regular file"},
    {"GlbChunkLengthNear4GiB",
     [](const fs::path& folder, const fs::path&) {
         const GltfFiles files = gltfFiles(gltfQuad(), {}, "", "", redOverBluePng());
         std::vector<unsigned char> bytes = glb(files.json, files.buffer);
         // 4294967280 in decimal, as the message has it. It is close enough to the top of 32 bits
         // that adding the 20 bytes before the chunk's data wraps round to 4 in 32-bit arithmetic.
         const std::uint32_t huge = 0xFFFFFFF0u;
         // Byte 12 is the first after the GLB header, where the JSON chunk's length stands.
         std::memcpy(&bytes[12], &huge, 4);
         writeBytes(folder / "huge.glb", bytes);
         return folder / "huge.glb";
     },
     "the GLB's JSON chunk claims 4294967280 bytes"},
    {"GlbBinaryChunkPastItsEnd",
     [](const fs::path& folder, const fs::path&) {
         const GltfFiles files = gltfFiles(gltfQuad(), {}, "", "", redOverBluePng());
         std::vector<unsigned char> bytes = glb(files.json, files.buffer);
         // The binary chunk's length, 8 more than there are.
         const std::size_t at = 20 + ((files.json.size() + 3) / 4 * 4);
         // The offset is 12 bytes of GLB header, 8 of the JSON chunk's header and the JSON padded
         // to a multiple of four: with 1001 bytes of JSON, 20 + 1004 = 1024. The length there is
         // read and put back 8 larger.
         std::uint32_t length;
         std::memcpy(&length, &bytes[at], 4);
         length += 8;
         std::memcpy(&bytes[at], &length, 4);
         writeBytes(folder / "past.glb", bytes);
         return folder / "past.glb";
     },
     "the GLB's binary chunk claims"},
    {"DeflateBombPicture",
     [](const fs::path& folder, const fs::path&) {
         // The size is over the limit on each side, and the refusal quotes it, so it has to be
         // found in the header before room for the pixels is made.
         writeBytes(folder / "bomb.png", pngClaiming(28000, 28000));
         GltfOptions options;
         const GltfFiles files = gltfFiles(gltfQuad(), options, "quad.bin", "bomb.png", {});
         writeBytes(folder / "quad.bin", files.buffer);
         writeText(folder / "quad.gltf", files.json);
         return folder / "quad.gltf";
     },
     "bomb.png: a picture of 28000 x 28000; each side may be at most 16384"},
    {"TruncatedGlb",
     [](const fs::path& folder, const fs::path&) {
         const GltfFiles files = gltfFiles(gltfQuad(), {}, "", "", redOverBluePng());
         std::vector<unsigned char> bytes = glb(files.json, files.buffer);
         // The header at the front survives and still states the full length, which no longer
         // agrees with the file.
         bytes.resize(bytes.size() / 2);
         writeBytes(folder / "cut.glb", bytes);
         return folder / "cut.glb";
     },
     "the GLB header gives its length as"},
    {"TruncatedGltfJson",
     [](const fs::path& folder, const fs::path&) {
         GltfOptions options;
         options.textured = false;
         const GltfFiles files = gltfFiles(gltfQuad(), options, "quad.bin", "", {});
         writeBytes(folder / "quad.bin", files.buffer);
         writeText(folder / "cut.gltf", files.json.substr(0, files.json.size() / 2));
         return folder / "cut.gltf";
     },
     "its JSON breaks off at line 1, before its end"},
    {"TruncatedBuffer",
     [](const fs::path& folder, const fs::path&) {
         std::vector<unsigned char> buffer = quadBuffer();
         // The JSON goes on stating the full length, so the file is 8 bytes shorter than promised.
         buffer.resize(buffer.size() - 8);
         writeBytes(folder / "quad.bin", buffer);
         return quadNaming(folder, "quad.bin");
     },
     "File size mismatch"},
    {"ObjIndexOutOfRange",
     [](const fs::path& folder, const fs::path&) {
         // OBJ counts vertices from 1, so 3 would be the last valid number here.
         writeText(folder / "m.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n");
         return folder / "m.obj";
     },
     "a face names vertex 9; the file has 3"},
    {"ObjPositionNotANumber", objNamed("v 0 0 0\nv 1 nan 0\nv 0 1 0\nf 1 2 3\n"),
     "line 2: \"nan\" is not a number"},
    {"ObjPositionInfinite", objNamed("v 0 0 0\nv 1 0 0\nv 0 -inf 0\nf 1 2 3\n"),
     "line 3: \"-inf\" is not a number"},
    {"ObjExponentPastEveryFloat", objNamed("v 1e99999999999 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"),
     "line 1: \"1e99999999999\" is out of a float's range"},
    {"ObjPositionPastAFloat", objNamed("v 0 0 0\nv 1 0 0\nv 0 1 1e39\nf 1 2 3\n"),
     "line 3: \"1e39\" is out of a float's range"},
    {"ObjIndexThatWouldWrap", objNamed("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9223372036854775808\n"),
     "line 4: \"9223372036854775808\" is out of an index's range"},
    {"ObjIndexWithAnExponent", objNamed("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1e9 2 3\n"),
     "line 4: \"1e9\" is not an index"},
    {"ObjTexcoordCountedBackPastTheStart",
     objNamed("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/-5 2/-1 3/-1\n"),
     "line 5: a face names texture coordinate -5; the file has 1 before it"},
    {"ObjTexcoordPastTheEnd", objNamed("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/1 3/7\n"),
     "a face names texture coordinate 7; the file has 1"},
    {"ObjControlCharactersQuotedEscaped",
     objNamed("v 0 0 0\nv 1 0 0\nv 0 1 \x1b]0;title\x07\nf 1 2 3\n"),
     "line 3: \"\\x1b]0;title\\x07\" is not a number"},
    {"ObjMtllibOutsideThroughBackslashes",
     [](const fs::path& folder, const fs::path& outside) {
         writeText(outside / "m.mtl", "newmtl m\nKd 1 0 0\n");
         // To the file system here a backslash is an ordinary character in a name. The refusal
         // expected needs the reader to take it as a separator, which turns the name into
         // "../elsewhere/m.mtl", a file that exists.
         writeText(folder / "m.obj", "mtllib ..\\" + outside.filename().string() +
                                         "\\m.mtl\nusemtl m\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
         return folder / "m.obj";
     },
     "outside the model's folder"},
    {"ObjFaceNotConvexPastTheBound",
     [](const fs::path& folder, const fs::path&) {
         // A comb: every other corner drawn in, so that half of them are reflex.
         const std::size_t corners = polygonCut::nonConvexCorners + 2;
         // The bound is 16384, so there are 16386 corners. An even number lets the outer and inner
         // corners alternate all the way round, the last one inner and the first one outer. The
         // expected text holds both numbers, so it changes with the constant.
         std::string text, face = "f";
         for (std::size_t i = 0; i < corners; ++i) {
             const double angle = 2 * 3.141592653589793 * double(i) / double(corners);
             // Corners at odd places lie at half the radius, between two at the full one, and so
             // bend inwards. A convex face of this size would not meet this bound.
             const double radius = i % 2 == 1 ? 0.5 : 1.0;
             // to_string gives six decimals. Neighbouring corners are about 0.00038 radians apart,
             // so they stay distinct after rounding.
             text += "v " + std::to_string(radius * std::cos(angle)) + " " +
                     std::to_string(radius * std::sin(angle)) + " 0\n";
             // The face names the corners in the order they were written, counted from 1.
             face += " " + std::to_string(i + 1);
         }
         writeText(folder / "comb.obj", text + face + "\n");
         return folder / "comb.obj";
     },
     "a face of 16386 corners that is not convex; at most 16384 are cut"},
    {"GltfIndexOutOfRange",
     [](const fs::path& folder, const fs::path&) {
         GltfMesh mesh = gltfQuad();
         // The quad's vertices are 0 to 3. The bad index sits in the second triangle, so the first
         // one is read without complaint.
         mesh.indices[4] = 7;
         GltfOptions options;
         options.textured = false;
         const GltfFiles files = gltfFiles(mesh, options, "quad.bin", "", {});
         writeBytes(folder / "quad.bin", files.buffer);
         writeText(folder / "quad.gltf", files.json);
         return folder / "quad.gltf";
     },
     "an index of 7; the primitive has 4 vertices"},
    {"AccessorPastItsBufferView",
     [](const fs::path& folder, const fs::path&) {
         GltfOptions options;
         options.textured = false;
         GltfFiles files = gltfFiles(gltfQuad(), options, "quad.bin", "", {});
         // The type is part of the text so that the count changed is that of the first VEC3
         // accessor, the positions, and not of another with four elements.
         const std::string count = "\"count\":4,\"type\":\"VEC3\"";
         // Should the fixture's JSON change and the text not be found, replace throws and the case
         // fails loudly. The new count asks for 400000000 * 12 bytes, 4.8 billion and more than 32
         // bits hold, against the 4 * 12 = 48 there.
         files.json.replace(files.json.find(count), count.size(),
                            "\"count\":400000000,\"type\":\"VEC3\"");
         writeBytes(folder / "quad.bin", files.buffer);
         writeText(folder / "quad.gltf", files.json);
         return folder / "quad.gltf";
     },
     "accessor 0: 400000000 elements do not fit in buffer view 0's 48 bytes"},
    {"NoTriangleOfNonZeroArea",
     [](const fs::path& folder, const fs::path&) {
         // The three points lie on one line, and the second face names vertex 1 twice. Both faces
         // are valid to read, so the file is refused only once no triangle is left.
         writeText(folder / "flat.obj", "v 0 0 0\nv 1 1 1\nv 2 2 2\nf 1 2 3\nf 1 1 2\n");
         return folder / "flat.obj";
     },
     "no triangle of non-zero area"},
    {"NodeCycle",
     [](const fs::path& folder, const fs::path&) {
         GltfOptions options;
         options.textured = false;
         // Node 0 becomes its own child; following children without remembering the nodes visited
         // would never end.
         options.nodeExtra = "\"children\":[0]";
         const GltfFiles files = gltfFiles(gltfQuad(), options, "quad.bin", "", {});
         writeBytes(folder / "quad.bin", files.buffer);
         writeText(folder / "quad.gltf", files.json);
         return folder / "quad.gltf";
     },
     "node 0 is reached twice"},
    {"NodeWithTwoParents",
     [](const fs::path& folder, const fs::path&) {
         GltfOptions options;
         options.textured = false;
         // Nodes 0 and 1 both have node 2 as a child, and the scene starts at both. There is no
         // cycle, yet glTF wants a strict tree, and the mesh would otherwise be placed twice.
         options.nodes = "{\"children\":[2]},{\"children\":[2]},{\"mesh\":0}";
         options.sceneNodes = "0,1";
         const GltfFiles files = gltfFiles(gltfQuad(), options, "quad.bin", "", {});
         writeBytes(folder / "quad.bin", files.buffer);
         writeText(folder / "quad.gltf", files.json);
         return folder / "quad.gltf";
     },
     "node 2 is reached twice"},
    {"SamplerPastTheEnd",
     [](const fs::path& folder, const fs::path&) {
         // The picture is there and can be read, so nothing but the sampler's number is left to
         // refuse.
         writeBytes(folder / "t.png", redOverBluePng());
         GltfOptions options;
         options.textureExtra = "\"sampler\":3";
         const GltfFiles files = gltfFiles(gltfQuad(), options, "quad.bin", "t.png", {});
         writeBytes(folder / "quad.bin", files.buffer);
         writeText(folder / "quad.gltf", files.json);
         return folder / "quad.gltf";
     },
     "texture 0 names sampler 3; the file has 0"},
    {"MoreMaterialsThanAModelMayHave",
     [](const fs::path& folder, const fs::path&) {
         GltfOptions options;
         options.textured = false;
         // The quad brings one material of its own, which makes 65537 with these.
         for (int i = 0; i < 65536; ++i) options.moreMaterials += ",{}";
         const GltfFiles files = gltfFiles(gltfQuad(), options, "quad.bin", "", {});
         writeBytes(folder / "quad.bin", files.buffer);
         writeText(folder / "quad.gltf", files.json);
         return folder / "quad.gltf";
     },
     "and 65537 materials; at most"},
    {"BufferUriCutAtAPercentEncodedNul",
     [](const fs::path& folder, const fs::path&) {
         // The file exists with the right bytes. If the name were cut at the NUL, as a C string
         // is, "b.bin" would open and the model would load.
         writeBytes(folder / "b.bin", quadBuffer());
         return quadNaming(folder, "b.bin%00.png");
     },
     "b.bin: a name with a NUL byte in it"},
    {"BufferUriCutAtAnEscapedNul",
     [](const fs::path& folder, const fs::path&) {
         writeBytes(folder / "b.bin", quadBuffer());
         return quadNaming(folder, "b.bin\\u0000junk");
     },
     "b.bin: a name with a NUL byte in it"},
    {"GlbOfVersion1",
     [](const fs::path& folder, const fs::path&) { return glbOfVersion(folder, 1); },
     "a GLB of version 1; only version 2 is read"},
    {"GlbOfVersion3",
     [](const fs::path& folder, const fs::path&) { return glbOfVersion(folder, 3); },
     "a GLB of version 3; only version 2 is read"},
    {"BufferAsPlainTextDataUri",
     [](const fs::path& folder, const fs::path&) {
         // The bytes are the quad's real buffer; it is the type alone that is refused.
         return quadNaming(folder, "data:text/plain;base64," + base64(quadBuffer()));
     },
     "buffer 0: a data: URI of type \"text/plain\""},
    {"BufferOfAnUnknownDataUri",
     [](const fs::path& folder, const fs::path&) {
         // 3000 bytes make 4000 characters of base64. The test allows messages of under 300, so
         // quoting the URI whole would fail.
         return quadNaming(
             folder, "data:model/unknown;base64," + base64(std::vector<unsigned char>(3000, 7)));
     },
     "a data: URI of type \"model/unknown\", which a buffer or image cannot have"},
    // The parse would take some hundred times these 4 MB; refused from the text, unparsed.
    {"GltfJsonOfOneLongArray",
     [](const fs::path& folder, const fs::path&) {
         GltfOptions options;
         options.textured = false;
         // The array begins with one 0 and the loop adds 2200000 more, two characters each, about
         // 4.4 MB. The reason stops at "2200", leaving open the last digits, to which the rest of
         // the JSON adds.
         options.topLevelExtra = "\"extras\":[0";
         for (int i = 0; i < 2200000; ++i) options.topLevelExtra += ",0";
         options.topLevelExtra += "]";
         const GltfFiles files = gltfFiles(gltfQuad(), options, "quad.bin", "", {});
         writeBytes(folder / "quad.bin", files.buffer);
         writeText(folder / "quad.gltf", files.json);
         return folder / "quad.gltf";
     },
     "its JSON holds 2200"},
};

class HostileModel : public testing::TestWithParam<HostileCase> {};

// The model's folder and the one outside it are siblings in one scratch folder, so a case can
// reach from one to the other by "..". After the refusal both the message and the model are looked
// at.
TEST_P(HostileModel, IsRefusedWithOneLineSayingWhy) {
    ScratchDir scratch("torvex-hostile");
    // An empty path would put "model" and "elsewhere" into the working directory.
    ASSERT_FALSE(scratch.path().empty());
    const fs::path folder = scratch.path() / "model";
    const fs::path outside = scratch.path() / "elsewhere";
    // Both folders must exist before make runs, as the cases write straight into them.
    fs::create_directory(folder);
    fs::create_directory(outside);
    const fs::path path = GetParam().make(folder, outside);

    ImportedModel model;
    LoadFailure failure;
    EXPECT_FALSE(importModel(path.string().c_str(), {}, model, failure));
    EXPECT_NE(std::strstr(failure.text(), GetParam().reason), nullptr) << failure.text();
    // File names and contents find their way into the message, so a line break taken from the file
    // would show up here.
    EXPECT_EQ(std::strchr(failure.text(), '\n'), nullptr) << failure.text();
    // What the file says is quoted in part, never whole.
    EXPECT_LT(std::strlen(failure.text()), 300u) << failure.text();
    // Some cases fail only after part of the model has been read. The caller's model must still
    // come back empty, with no vertices, indices or pictures left from the attempt.
    EXPECT_TRUE(model.vertices.empty() && model.indices.empty() && model.images.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileModel, testing::ValuesIn(hostileCases),
                         testing_support::caseName);

}  // namespace
