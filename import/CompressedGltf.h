// The compressed forms of glTF: EXT_meshopt_compression's buffer views (our decoder, on every
// platform), KHR_draco_mesh_compression's primitives (libdraco, where the build links it), and
// the textures whose pictures come through EXT_texture_webp or KHR_texture_basisu.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tinygltf {
class Model;
struct Texture;
}  // namespace tinygltf
class LoadFailure;
class ModelFolder;

// What a build decodes beyond meshopt, which every build does.
struct GltfDecoders {
    bool draco = false;
    bool webp = false;
};
GltfDecoders buildDecoders();

// Whether the file's JSON names a compression extension, and so needs prepareCompressedGltf
// before the parser sees it.
bool namesCompression(const unsigned char* json, std::size_t size);

// A Draco primitive's indices, which name an accessor with no buffer view: the parser refuses
// those, so they are held out of its JSON and put back after it.
struct HeldIndices {
    std::size_t mesh = 0;
    std::size_t primitive = 0;
    int accessor = -1;
};
struct PreparedGltf {
    // The file again (GLB or JSON text), as the parser is to read it.
    std::vector<unsigned char> bytes;
    std::vector<HeldIndices> held;
};

// The file as the parser can read it: a meshopt view's fallback buffer that has no data (and
// needs none, its views decoded from elsewhere) holds a placeholder byte, and the held indices
// are taken out. The JSON's tree, parsed once more here, costs treeBytes of the allowance
// again. False, with the reason, where that is beyond the allowance; a JSON that does not
// parse is left for the parser to refuse, prepared.bytes left empty.
bool prepareCompressedGltf(const unsigned char* bytes, std::size_t size, std::uint64_t treeBytes,
                           ModelFolder& folder, PreparedGltf& prepared, LoadFailure& failure);

// After the parse: the held indices put back, every meshopt view decoded into a buffer of its
// own, every Draco primitive's attributes and indices decoded into new accessors that the
// primitive then names. Decoded sizes are taken from the model's allowance before any storage.
bool decodeCompressedGltf(tinygltf::Model& gltf, const std::vector<HeldIndices>& held,
                          const GltfDecoders& decoders, ModelFolder& folder, LoadFailure& failure);

// The glTF image texture (index) draws: EXT_texture_webp's where the build decodes WebP, else
// the texture's own source; a texture whose only picture is one the build does not decode is
// refused, naming the extension.
bool textureSource(const tinygltf::Texture& texture, int index, const GltfDecoders& decoders,
                   int& source, LoadFailure& failure);
