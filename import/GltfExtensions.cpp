// The table of the glTF extensions the reader knows. An extension a file only uses is read
// where its row says so and passed over otherwise; one it requires and this build does not
// read refuses the file, before its buffers are read, with its row's line.
#include "import/GltfExtensions.h"

namespace {

// The decoders this build was compiled with.
#ifdef TORVEX_HAVE_DRACO
constexpr bool buildDecodesDraco = true;
#else
constexpr bool buildDecodesDraco = false;
#endif
#ifdef TORVEX_HAVE_WEBP
constexpr bool buildDecodesWebpPictures = true;
#else
constexpr bool buildDecodesWebpPictures = false;
#endif

constexpr GltfExtensionRow rows[] = {
    {.name = "KHR_materials_unlit", .read = true, .refusal = nullptr},
    {.name = "KHR_texture_transform", .read = true, .refusal = nullptr},
    {.name = "KHR_materials_emissive_strength", .read = true, .refusal = nullptr},
    // Integer positions, normals, tangents and coordinates, scaled back by the node above.
    {.name = "KHR_mesh_quantization", .read = true, .refusal = nullptr},
    {.name = "KHR_draco_mesh_compression",
     .read = buildDecodesDraco,
     .refusal = "compressed with KHR_draco_mesh_compression, which this build does not "
                "decode; export it without compression, or use the Linux build"},
    // Decoded by the program's own decoder in every build (import/MeshoptDecoder.h).
    {.name = "EXT_meshopt_compression", .read = true, .refusal = nullptr},
    {.name = "EXT_texture_webp",
     .read = buildDecodesWebpPictures,
     .refusal = "its pictures are WebP (EXT_texture_webp), which this build does not decode; "
                "export them as PNG or JPEG, or use the Linux build"},
    // Supercompressed GPU textures need a transcoder this program will not carry.
    {.name = "KHR_texture_basisu",
     .read = false,
     .refusal = "its pictures are KTX2 (KHR_texture_basisu), which this program never reads; "
                "export them as PNG or JPEG"},
    // Drawn as instanced draws of the node's mesh.
    {.name = "EXT_mesh_gpu_instancing", .read = true, .refusal = nullptr},
    // The lights the nodes carry, lighting the model where the scene asks for them.
    {.name = "KHR_lights_punctual", .read = true, .refusal = nullptr},
    // Animations of any property by its JSON pointer; only glTF's own four channels are played.
    {.name = "KHR_animation_pointer",
     .read = false,
     .refusal = "its animations move properties through KHR_animation_pointer, which this "
                "program does not play; export them as node animations"},
};

}  // namespace

const GltfExtensionRow* gltfExtension(std::string_view name) {
    for (const GltfExtensionRow& row : rows) {
        if (name == row.name) return &row;
    }
    return nullptr;
}
