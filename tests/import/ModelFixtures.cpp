// Writing our own model fixtures.
#include "tests/import/ModelFixtures.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace model_fixtures {

// Binary mode keeps newline bytes as they are on Windows, so the file holds exactly the bytes
// given. An existing file is replaced. The folder must exist already, since an ofstream creates no
// directories.
void writeBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Goes through writeBytes, so line endings reach the disk as the caller wrote them.
void writeText(const std::filesystem::path& path, const std::string& text) {
    writeBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

namespace {

// The write callback of stb_image_write. The library may hand over one picture in several pieces,
// so each call adds to the vector that encodePicture passes as context.
void appendTo(void* context, void* data, int size) {
    auto& out = *static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// Copies the values' memory as it stands, so the bytes have the machine's own order, and glTF
// wants little-endian. The zeros pad the whole of out, not just this block: 5 bytes put into an
// empty vector leave 8. Callers take a view's length from the values, which keeps the padding
// outside the view.
template <typename T>
void append(std::vector<unsigned char>& out, const std::vector<T>& values) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    out.insert(out.end(), bytes, bytes + values.size() * sizeof(T));
    while (out.size() % 4 != 0) out.push_back(0);
}

}  // namespace

// rgba must hold width * height * channels bytes, with no gaps between rows. A format that matches
// none of the four names gives an empty vector.
std::vector<unsigned char> encodePicture(const char* format, int width, int height,
                                         const std::vector<unsigned char>& rgba, int channels) {
    std::vector<unsigned char> out;
    const std::string kind = format;
    const int n = channels;
    // The last argument is the row stride in bytes; 0 tells stb that the rows are tightly packed.
    if (kind == "png") stbi_write_png_to_func(appendTo, &out, width, height, n, rgba.data(), 0);
    if (kind == "jpg") stbi_write_jpg_to_func(appendTo, &out, width, height, n, rgba.data(), 100);
    if (kind == "bmp") stbi_write_bmp_to_func(appendTo, &out, width, height, n, rgba.data());
    if (kind == "tga") stbi_write_tga_to_func(appendTo, &out, width, height, n, rgba.data());
    return out;
}

std::vector<unsigned char> redOverBluePng() {
    return encodePicture("png", 2, 2,
                         {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255});
}

// Gives each face its own 4 vertices, 24 in all, because corners shared between faces would need
// different normals and texture coordinates. The 6 faces make 36 indices.
GltfMesh gltfCube() {
    GltfMesh mesh;
    // Each face: its outward axis, and two axes along it such that right x up = outward.
    struct Face {
        float n[3], right[3], up[3];
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& face : faces) {
        // The number of vertices before this face: 0, 4, 8 and so on to 20. It must be read before
        // the corners are pushed.
        const auto base = static_cast<std::uint16_t>(mesh.positions.size() / 3);
        // Top left, top right, bottom right, bottom left as seen from outside.
        const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int c = 0; c < 4; ++c) {
            for (int i = 0; i < 3; ++i) {
                // Steps from the face's centre along its two axes, so each coordinate comes out as
                // -1 or 1. For the first face, corner 0 is (1,0,0) - (0,0,-1) + (0,1,0) = (1,1,1).
                mesh.positions.push_back(face.n[i] + corners[c][0] * face.right[i] +
                                         corners[c][1] * face.up[i]);
                mesh.normals.push_back(face.n[i]);
            }
            mesh.texcoords.push_back(uv[c][0]);
            mesh.texcoords.push_back(uv[c][1]);
        }
        // Anticlockwise from outside: bottom left, bottom right, top right, top left.
        const std::uint16_t quad[6] = {3, 2, 1, 3, 1, 0};
        // The second face, with base 4, gets 7, 6, 5, 7, 5, 4.
        for (const std::uint16_t corner : quad) mesh.indices.push_back(base + corner);
    }
    return mesh;
}

// The cube's +z face moved to z = 0, with the same corner order, texture corners and winding.
GltfMesh gltfQuad() {
    GltfMesh mesh;
    mesh.positions = {-1, 1, 0, 1, 1, 0, 1, -1, 0, -1, -1, 0};
    mesh.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    mesh.texcoords = {0, 0, 1, 0, 1, 1, 0, 1};
    mesh.indices = {3, 2, 1, 3, 1, 0};
    return mesh;
}

// A float takes 4 bytes, so append adds no padding here and the size is exactly 4 times the count.
std::vector<unsigned char> floatBytes(const std::vector<float>& values) {
    std::vector<unsigned char> bytes;
    append(bytes, values);
    return bytes;
}

// Grows the buffer and the JSON lists side by side: each block of data is appended, then described
// by a view and, unless it is a sparse part or the picture, an accessor. Accessors come in a fixed
// order: positions, normals, texture coordinates, options.attributes, indices, options.loose.
// picture is read only when the mesh is textured and imageUri is empty.
GltfFiles gltfFiles(const GltfMesh& mesh, const GltfOptions& options, const std::string& bufferUri,
                    const std::string& imageUri, const std::vector<unsigned char>& picture) {
    GltfFiles files;
    std::string views, accessors, attributes;
    int view = 0;
    // Returns the index of the view it adds. Views are counted apart from accessors, because
    // sparse parts and an embedded picture take views without an accessor of their own.
    auto addView = [&](std::size_t offset, std::size_t length) {
        if (!views.empty()) views += ",";
        views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                 ",\"byteLength\":" + std::to_string(length) + "}";
        return view++;
    };
    // Doesn't count the accessor; the caller keeps that number. The element ends in a closing
    // brace, which later steps rely on when they insert members just before it.
    auto addAccessor = [&](int bufferView, int componentType, std::size_t count, const char* type) {
        if (!accessors.empty()) accessors += ",";
        accessors += "{\"bufferView\":" + std::to_string(bufferView) +
                     ",\"componentType\":" + std::to_string(componentType) +
                     ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"}";
    };
    // Also the count given to the normals and texture coordinates, so those arrays must cover the
    // same number of vertices.
    const std::size_t vertices = mesh.positions.size() / 3;
    auto replaced = [&](const std::string& name) {
        for (const GltfAttribute& attribute : options.attributes) {
            if (attribute.name == name) return true;
        }
        return false;
    };
    std::size_t offset = 0;
    append(files.buffer, mesh.positions);
    addAccessor(addView(offset, mesh.positions.size() * 4), 5126, vertices, "VEC3");
    // An attribute named after one of the mesh's own leaves that one unnamed, in its place.
    attributes = replaced("POSITION") ? "\"_POSITION\":0" : "\"POSITION\":0";
    // Positions have taken accessor 0, whichever name they got.
    int accessor = 1;
    offset = files.buffer.size();
    // Replaced normals are left out altogether, data and accessor, whereas replaced positions stay
    // in the file under another name.
    if (!mesh.normals.empty() && !replaced("NORMAL")) {
        append(files.buffer, mesh.normals);
        addAccessor(addView(offset, mesh.normals.size() * 4), 5126, vertices, "VEC3");
        attributes += ",\"NORMAL\":" + std::to_string(accessor++);
        offset = files.buffer.size();
    }
    if (!mesh.texcoords.empty() && !replaced(options.texcoordName)) {
        append(files.buffer, mesh.texcoords);
        addAccessor(addView(offset, mesh.texcoords.size() * 4), 5126, vertices, "VEC2");
        attributes += ",\"" + options.texcoordName + "\":" + std::to_string(accessor++);
        offset = files.buffer.size();
    }
    for (const GltfAttribute& attribute : options.attributes) {
        while (files.buffer.size() % 4 != 0) files.buffer.push_back(0);
        // Taken after the padding, so the attribute starts on a multiple of 4 even when the one
        // before it ended off one.
        offset = files.buffer.size();
        files.buffer.insert(files.buffer.end(), attribute.bytes.begin(), attribute.bytes.end());
        addAccessor(addView(offset, attribute.bytes.size()), attribute.componentType,
                    attribute.count, attribute.type.c_str());
        // Cuts the view's member out of the accessor just added:
        // {"bufferView":3,"componentType":5126 becomes {"componentType":5126. This has to come
        // before the sparse part is inserted, as that contains the same text and rfind would stop
        // there instead.
        if (attribute.withoutView) {
            const std::size_t at = accessors.rfind("{\"bufferView\":");
            accessors.erase(at + 1, accessors.find(',', at) - at);
        }
        if (attribute.normalized) accessors.insert(accessors.size() - 1, ",\"normalized\":true");
        if (attribute.sparseCount != 0) {
            std::string sparse = ",\"sparse\":{\"count\":" + std::to_string(attribute.sparseCount);
            // The address tells which of the two vectors is being written, and so which JSON
            // member describes it. Each gets its own aligned view.
            for (const auto* part : {&attribute.sparseIndices, &attribute.sparseValues}) {
                while (files.buffer.size() % 4 != 0) files.buffer.push_back(0);
                offset = files.buffer.size();
                files.buffer.insert(files.buffer.end(), part->begin(), part->end());
                const int partView = addView(offset, part->size());
                sparse +=
                    part == &attribute.sparseIndices
                        ? ",\"indices\":{\"bufferView\":" + std::to_string(partView) +
                              ",\"componentType\":" + std::to_string(attribute.sparseIndexType) +
                              "}"
                        : ",\"values\":{\"bufferView\":" + std::to_string(partView) + "}";
            }
            // The added brace closes the sparse object; the accessor's own brace stays last.
            accessors.insert(accessors.size() - 1, sparse + "}");
        }
        attributes += ",\"" + attribute.name + "\":" + std::to_string(accessor++);
    }
    while (files.buffer.size() % 4 != 0) files.buffer.push_back(0);
    offset = files.buffer.size();
    append(files.buffer, mesh.indices);
    // Indices are 2 bytes each, type 5123 (unsigned short). They are written even when
    // options.indexed is false, so the accessors after them keep their numbers.
    addAccessor(addView(offset, mesh.indices.size() * 2), 5123, mesh.indices.size(), "SCALAR");
    const int indexAccessor = accessor++;
    // Only the type, count, normalized flag and bytes of a loose entry are used; its name,
    // withoutView and sparse fields are not read.
    for (const GltfAttribute& attribute : options.loose) {
        while (files.buffer.size() % 4 != 0) files.buffer.push_back(0);
        offset = files.buffer.size();
        files.buffer.insert(files.buffer.end(), attribute.bytes.begin(), attribute.bytes.end());
        addAccessor(addView(offset, attribute.bytes.size()), attribute.componentType,
                    attribute.count, attribute.type.c_str());
        if (attribute.normalized) accessors.insert(accessors.size() - 1, ",\"normalized\":true");
        ++accessor;
    }
    std::string image;
    if (options.textured) {
        if (imageUri.empty()) {
            offset = files.buffer.size();
            append(files.buffer, picture);
            // The view covers the picture's own size, without append's padding. The type is fixed,
            // so an embedded picture must be a PNG.
            image = "{\"bufferView\":" + std::to_string(addView(offset, picture.size())) +
                    ",\"mimeType\":\"image/png\"}";
        } else {
            image = "{\"uri\":\"" + imageUri + "\"}";
        }
    }
    std::string color;
    // std::to_string writes six decimals, so 0.5 becomes 0.500000.
    for (int i = 0; i < 4; ++i) color += (i ? "," : "") + std::to_string(options.baseColor[i]);
    // Puts the comma in front only when there is something to add, so an empty option leaves no
    // stray comma in the JSON.
    auto member = [](const std::string& extra) { return extra.empty() ? "" : "," + extra; };
    // options.nodes replaces the node entirely, and nodeExtra then has no effect.
    const std::string nodes =
        options.nodes.empty() ? "{\"mesh\":0" + member(options.nodeExtra) + "}" : options.nodes;
    // Optional members before a fixed one bring their own trailing comma. Mode 4 is left out
    // because it is glTF's default. The buffer's byteLength counts padding and any embedded
    // picture, so this must run after all the appends.
    files.json = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[" +
                 options.sceneNodes + "]}],\"nodes\":[" + nodes +
                 "],\"meshes\":[{\"primitives\":[{\"attributes\":{" + attributes + "}," +
                 (options.indexed ? "\"indices\":" + std::to_string(indexAccessor) + "," : "") +
                 (options.mode != 4 ? "\"mode\":" + std::to_string(options.mode) + "," : "") +
                 "\"material\":0}]}],\"materials\":[{\"doubleSided\":" +
                 (options.doubleSided ? "true" : "false") + member(options.materialExtra) +
                 ",\"pbrMetallicRoughness\":{\"baseColorFactor\":[" + color + "]" +
                 (options.textured ? ",\"baseColorTexture\":{\"index\":0" +
                                         member(options.baseColorTextureExtra) + "}"
                                   : "") +
                 member(options.pbrExtra) + "}}" + options.moreMaterials + "]," +
                 (options.textured ? "\"textures\":[{\"source\":0" + member(options.textureExtra) +
                                         "}],\"images\":[" + image + "],"
                                   : "") +
                 (options.topLevelExtra.empty() ? "" : options.topLevelExtra + ",") +
                 "\"buffers\":[{" + (bufferUri.empty() ? "" : "\"uri\":\"" + bufferUri + "\",") +
                 "\"byteLength\":" + std::to_string(files.buffer.size()) + "}],\"bufferViews\":[" +
                 views + "],\"accessors\":[" + accessors + "]}";
    return files;
}

// Takes 3 bytes at a time as a 24-bit group and writes it as four 6-bit digits, highest first.
// Empty input gives an empty string.
std::string base64(const std::vector<unsigned char>& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t group = std::uint32_t(bytes[i]) << 16 |
                                    (i + 1 < bytes.size() ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                    (i + 2 < bytes.size() ? std::uint32_t(bytes[i + 2]) : 0);
        // A group of n bytes fills n + 1 digits, and the rest become '='. A single byte 255 gives
        // 63 and 48, so "/w==".
        const std::size_t held = bytes.size() - i < 3 ? bytes.size() - i : 3;
        for (std::size_t digit = 0; digit < 4; ++digit)
            text += digit <= held ? digits[(group >> (18 - 6 * digit)) & 63] : '=';
    }
    return text;
}

// The 2 stands for positions and indices. A plain gltfCube gives 4, after positions 0, normals 1,
// texture coordinates 2 and indices 3. Sparse parts add nothing, as they sit inside their
// attribute's accessor.
int firstLooseAccessor(const GltfMesh& mesh, const GltfOptions& options) {
    return 2 + (mesh.normals.empty() ? 0 : 1) + (mesh.texcoords.empty() ? 0 : 1) +
           static_cast<int>(options.attributes.size());
}

// GLB chunks must be multiples of 4 bytes long. The JSON is padded with spaces, which a parser
// skips; binary goes in as given, so its size must already fit.
std::vector<unsigned char> glb(const std::string& json, const std::vector<unsigned char>& binary) {
    std::string text = json;
    while (text.size() % 4 != 0) text += ' ';
    std::vector<unsigned char> out;
    // Writes the low byte first whatever the machine's order, as GLB requires: 2 becomes 2, 0, 0,
    // 0.
    auto word = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    };
    // The header takes 12 bytes and each chunk 8 more than its data. JSON of 21 bytes, padded to
    // 24, with 12 binary bytes gives 12 + 8 + 24 + 8 + 12 = 64.
    const std::size_t length = 12 + 8 + text.size() + (binary.empty() ? 0 : 8 + binary.size());
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    word(2);
    word(static_cast<std::uint32_t>(length));
    word(static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), {'J', 'S', 'O', 'N'});
    out.insert(out.end(), text.begin(), text.end());
    // Must follow the same condition as length above, or the header would give the wrong size.
    if (!binary.empty()) {
        word(static_cast<std::uint32_t>(binary.size()));
        out.insert(out.end(), {'B', 'I', 'N', 0});
        out.insert(out.end(), binary.begin(), binary.end());
    }
    return out;
}

// dir must exist, and files with the same stem are overwritten. The picture is written even when
// options.textured is false; gltfFiles gets an empty one because the JSON names the PNG file
// instead.
std::filesystem::path writeGltf(const std::filesystem::path& dir, const GltfMesh& mesh,
                                const GltfOptions& options, const std::string& stem) {
    writeBytes(dir / (stem + ".png"), redOverBluePng());
    const GltfFiles files = gltfFiles(mesh, options, stem + ".bin", stem + ".png", {});
    writeBytes(dir / (stem + ".bin"), files.buffer);
    writeText(dir / (stem + ".gltf"), files.json);
    return dir / (stem + ".gltf");
}

}  // namespace model_fixtures
