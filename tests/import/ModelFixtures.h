// Small model files of our own, written into a scratch folder: pictures (PNG, JPEG, BMP,
// TGA), OBJ with its MTL, glTF with its buffers and pictures, and GLB.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace model_fixtures {

void writeText(const std::filesystem::path& path, const std::string& text);
void writeBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

// A picture of width x height in RGBA (or in as many channels as given: grey, grey and
// alpha, RGB), top row first, encoded as format ("png", "jpg", "bmp", "tga"; TGA run-length
// encoded).
std::vector<unsigned char> encodePicture(const char* format, int width, int height,
                                         const std::vector<unsigned char>& rgba, int channels = 4);
// A 2 x 2 picture: red over blue.
std::vector<unsigned char> redOverBluePng();

// A mesh as glTF lays it out: right-handed, fronts anticlockwise, v from the top row.
struct GltfMesh {
    std::vector<float> positions;  // 3 a vertex
    std::vector<float> normals;    // 3 a vertex, or none
    std::vector<float> texcoords;  // 2 a vertex, or none
    std::vector<std::uint16_t> indices;
};
// The unit cube about the origin, 4 vertices a face, with outward normals and each face's
// texture corners (0,0) at its top left.
GltfMesh gltfCube();
// One quad in the z = 0 plane facing +z.
GltfMesh gltfQuad();

// An attribute added to the primitive: its raw bytes as the accessor lays them out. One named
// as the mesh's own POSITION, NORMAL or texture coordinates takes their place.
struct GltfAttribute {
    std::string name;  // e.g. "COLOR_0"
    int componentType = 5126;
    std::string type;  // "VEC2", "VEC3", "VEC4"
    std::size_t count = 0;
    bool normalized = false;
    std::vector<unsigned char> bytes;
    // Without a buffer view: its elements are zero but for its sparse values.
    bool withoutView = false;
    // A sparse part, where sparseCount is not 0: its indices (of sparseIndexType) and values
    // as laid out in their buffer views.
    std::size_t sparseCount = 0;
    int sparseIndexType = 5123;
    std::vector<unsigned char> sparseIndices;
    std::vector<unsigned char> sparseValues;
};
// Floats as an attribute's bytes.
std::vector<unsigned char> floatBytes(const std::vector<float>& values);

struct GltfOptions {
    std::string nodeExtra;  // JSON members added to the one node, e.g. "\"scale\":[-1,1,1]"
    // The nodes array's elements in place of the one node, and the scene's roots.
    std::string nodes;
    std::string sceneNodes = "0";
    bool textured = true;
    bool doubleSided = false;
    float baseColor[4] = {1, 1, 1, 1};
    // JSON members added to the material, to its pbrMetallicRoughness, to its base colour
    // texture's reference and to the texture, and top-level members (e.g. "samplers").
    std::string materialExtra;
    // Materials after the first: JSON elements, each with its comma before it.
    std::string moreMaterials;
    std::string pbrExtra;
    std::string baseColorTextureExtra;
    std::string textureExtra;
    std::string topLevelExtra;
    // The texture coordinates' attribute name.
    std::string texcoordName = "TEXCOORD_0";
    // Attributes after the mesh's own.
    std::vector<GltfAttribute> attributes;
    // The primitive's mode (4 triangles; 0 points, 1 lines, 2 a loop, 3 a strip, ...), and
    // whether it draws through its indices or its vertices in order.
    int mode = 4;
    bool indexed = true;
    // Accessors that no primitive reads, after all the others (the first is accessor
    // firstLooseAccessor), for a node's extension to name.
    std::vector<GltfAttribute> loose;
};
// The index of options.loose's first accessor in the file gltfFiles writes.
int firstLooseAccessor(const GltfMesh& mesh, const GltfOptions& options);

// The glTF JSON of mesh, its buffer named bufferUri (or, in a GLB, the binary chunk) and its
// picture at imageUri (or in a buffer view where imageUri is empty).
struct GltfFiles {
    std::string json;
    std::vector<unsigned char> buffer;
};
GltfFiles gltfFiles(const GltfMesh& mesh, const GltfOptions& options, const std::string& bufferUri,
                    const std::string& imageUri, const std::vector<unsigned char>& picture);
// The mesh written into dir as STEM.gltf beside its buffer STEM.bin and its picture STEM.png
// (red over blue); the path of STEM.gltf.
std::filesystem::path writeGltf(const std::filesystem::path& dir, const GltfMesh& mesh,
                                const GltfOptions& options, const std::string& stem = "m");
// The bytes in base64, as a data: URI holds them.
std::string base64(const std::vector<unsigned char>& bytes);
// A GLB holding the JSON and binary chunk given.
std::vector<unsigned char> glb(const std::string& json, const std::vector<unsigned char>& binary);

}  // namespace model_fixtures
