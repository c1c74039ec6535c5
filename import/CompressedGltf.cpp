// Compressed glTF made plain before the conversion reads it: meshopt views and Draco
// primitives decoded into buffers, accessors and views of their own, appended to the model.
#include "import/CompressedGltf.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "import/DracoHeader.h"
#include "import/ImportLimits.h"
#include "import/MeshoptDecoder.h"
#include "import/ModelFolder.h"
#include "import/WebpImage.h"
#include "platform/LoadFailure.h"

#include <nlohmann/json.hpp>
#include "import/TinyGltf.h"

#ifdef TORVEX_HAVE_DRACO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <draco/compression/decode.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#endif

namespace {

// Works on both sides of the parser. Before it, prepareCompressedGltf rewrites the JSON: meshopt
// fallback buffers without data get a placeholder, and Draco primitives whose index accessor has
// no view lose their indices, which are noted as held. After it, decodeCompressedGltf puts the
// held indices back, decodes the meshopt views and then the Draco primitives. Decoded bytes are
// appended to the model's lists, so indices already in use stay right, but references into those
// lists may not outlive an append. Sizes are claimed from the folder's allowance before the large
// decoding steps, and a refusal ends the work with failure set.
constexpr const char* meshoptName = "EXT_meshopt_compression";
constexpr const char* dracoName = "KHR_draco_mesh_compression";
// A fallback buffer's placeholder: the parser takes no data: URI without data.
constexpr const char* placeholderUri = "data:application/octet-stream;base64,AA==";

// Searches raw bytes that need no terminator. Text shorter than the word ends the loop at once
// with false, and the test of the first byte spares most positions the memcmp.
bool contains(const unsigned char* text, std::size_t size, const char* word) {
    const std::size_t length = std::strlen(word);
    for (std::size_t i = 0; i + length <= size; ++i) {
        if (text[i] == static_cast<unsigned char>(word[0]) &&
            std::memcmp(text + i, word, length) == 0)
            return true;
    }
    return false;
}

void putLittle32(std::vector<unsigned char>& bytes, std::uint32_t value) {
    // Low byte first whatever the machine's own order: 276 (0x114) goes in as 14 01 00 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::uint32_t little32(const unsigned char* bytes) {
    // Needs four readable bytes. Each is widened to 32 unsigned bits before its shift, because a
    // byte of 0x80 or more shifted by 24 would not fit a signed int.
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

// A member that is a whole number from 0 to limit.
bool wholeMember(const tinygltf::Value& object, const char* name, std::uint64_t limit,
                 std::uint64_t& value) {
    const tinygltf::Value& member = object.Get(name);
    // A missing member comes back from tinygltf as a null value, so it fails here like one of the
    // wrong type.
    if (!member.IsNumber()) return false;
    const double number = member.GetNumberAsDouble();
    // Written as !(number >= 0) so that NaN is refused too. The limit is tested before the cast,
    // which is undefined for a double too large for 64 bits. A fraction fails the last test: 2.5
    // casts to 2, and 2 is not 2.5. The limit itself passes, so a caller that gives a list's size
    // must still refuse an index equal to it.
    if (!(number >= 0) || number > double(limit) || number != double(std::uint64_t(number)))
        return false;
    value = std::uint64_t(number);
    return true;
}

bool modeOf(const std::string& name, meshopt::Mode& mode) {
    // The names are matched exactly, case included. On false mode is left unset, so it may be used
    // only after true.
    if (name == "ATTRIBUTES")
        mode = meshopt::Mode::attributes;
    else if (name == "TRIANGLES")
        mode = meshopt::Mode::triangles;
    else if (name == "INDICES")
        mode = meshopt::Mode::indices;
    else
        return false;
    return true;
}

bool filterOf(const std::string& name, meshopt::Filter& filter) {
    // An empty name means no filter, which is how the caller passes on a view that names none.
    if (name.empty() || name == "NONE")
        filter = meshopt::Filter::none;
    else if (name == "OCTAHEDRAL")
        filter = meshopt::Filter::octahedral;
    else if (name == "QUATERNION")
        filter = meshopt::Filter::quaternion;
    else if (name == "EXPONENTIAL")
        filter = meshopt::Filter::exponential;
    else
        return false;
    return true;
}

// One view's compressed bytes decoded; the view then names them, its fallback left alone.
bool decodeMeshoptView(tinygltf::Model& gltf, std::size_t index, const tinygltf::Value& extension,
                       ModelFolder& folder, LoadFailure& failure) {
    std::uint64_t buffer = 0, offset = 0, length = 0, stride = 0, count = 0;
    static const tinygltf::Value none;
    const tinygltf::Value& filterName = extension.IsObject() ? extension.Get("filter") : none;
    // An absent byteOffset leaves offset at its initial 0; one that is present must be a whole
    // number like the others. The && chain asks for members only after extension is known to be an
    // object.
    const bool read = extension.IsObject() && extension.Get("mode").IsString() &&
                      wholeMember(extension, "buffer", gltf.buffers.size(), buffer) &&
                      wholeMember(extension, "byteLength", importLimits::fileBytes, length) &&
                      wholeMember(extension, "byteStride", 256, stride) &&
                      wholeMember(extension, "count", UINT32_MAX, count) &&
                      (!extension.Has("byteOffset") ||
                       wholeMember(extension, "byteOffset", importLimits::fileBytes, offset));
    meshopt::Mode mode;
    meshopt::Filter filter;
    // The mode is fetched only once read holds. An index equal to buffers.size() got through
    // wholeMember and is refused here, and so is a stride of 0, by which the size check below
    // divides.
    if (!read || !modeOf(extension.Get("mode").Get<std::string>(), mode) ||
        (filterName.IsString() ? !filterOf(filterName.Get<std::string>(), filter)
                               : !filterOf("", filter)) ||
        buffer >= gltf.buffers.size() || stride == 0) {
        failure.set("buffer view %zu: its %s object is not one the extension describes", index,
                    meshoptName);
        return false;
    }
    const std::vector<unsigned char>& source = gltf.buffers[std::size_t(buffer)].data;
    // offset is compared first, so the subtraction cannot go below zero. In a buffer of 100 bytes
    // an offset of 90 leaves room for a length of up to 10.
    if (offset > source.size() || length > source.size() - offset) {
        failure.set("buffer view %zu: its meshopt data runs past buffer %llu's %zu bytes", index,
                    static_cast<unsigned long long>(buffer), source.size());
        return false;
    }
    // Divided rather than multiplied, so a huge count cannot overflow the test. Once it passes,
    // count * stride is at most fileBytes: with a stride of 16, count may reach a sixteenth of it.
    if (count > importLimits::fileBytes / stride) {
        failure.set(
            "buffer view %zu: %llu meshopt elements of %llu bytes, more than a model "
            "may hold",
            index, static_cast<unsigned long long>(count), static_cast<unsigned long long>(stride));
        return false;
    }
    const std::size_t bytes = std::size_t(count * stride);
    // The decoded size rests on what the file claims, not on the compressed bytes present, so the
    // allowance is asked before the storage is.
    if (!folder.take(bytes, "its meshopt-compressed data", failure)) return false;
    std::vector<unsigned char> decoded;
    try {
        decoded.resize(bytes);
    } catch (const std::bad_alloc&) {
        failure.set("no storage for buffer view %zu's %zu decoded bytes", index, bytes);
        return false;
    }
    // The decoder's reason is caught apart, so that the message can put the view's index before
    // it.
    LoadFailure why;
    if (!meshopt::decodeView(mode, filter, decoded.data(), std::size_t(count), std::size_t(stride),
                             source.data() + offset, std::size_t(length), why)) {
        failure.set("buffer view %zu: %s", index, why.text());
        return false;
    }
    tinygltf::Buffer made;
    made.data = std::move(decoded);
    // Growing the list may move its elements, so source must not be used from here on.
    gltf.buffers.push_back(std::move(made));
    // The view keeps its place (accessors and images name it), its bytes now the decoded ones.
    tinygltf::BufferView& view = gltf.bufferViews[index];
    view.buffer = static_cast<int>(gltf.buffers.size() - 1);
    view.byteOffset = 0;
    view.byteLength = bytes;
    return true;
}

#ifdef TORVEX_HAVE_DRACO
// What libdraco holds while it decodes, beyond its input: its corner tables and the attributes'
// quantized and restored values. The 1 M-triangle sphere's decode peaks near 100 bytes a face.
constexpr std::uint64_t dracoBytesPerFace = 96;
// With the figure above, a claim of 1000 faces and 600 points asks for 96,000 + 19,200 = 115,200
// bytes.
constexpr std::uint64_t dracoBytesPerPoint = 32;

// Decoded bytes as a view of their own, on a buffer of their own; the view's index.
int appendView(tinygltf::Model& gltf, std::vector<unsigned char>&& bytes, std::size_t stride) {
    tinygltf::Buffer buffer;
    buffer.data = std::move(bytes);
    tinygltf::BufferView view;
    // The size before the append is the new buffer's index: with 3 buffers already there, the new
    // one is 3. The byte length is likewise read before the bytes are moved into the model.
    view.buffer = static_cast<int>(gltf.buffers.size());
    view.byteOffset = 0;
    view.byteLength = buffer.data.size();
    view.byteStride = stride;
    gltf.buffers.push_back(std::move(buffer));
    gltf.bufferViews.push_back(std::move(view));
    return static_cast<int>(gltf.bufferViews.size() - 1);
}

// An accessor like the file's, naming the decoded view: floats, or 32-bit indices.
int appendAccessor(tinygltf::Model& gltf, const tinygltf::Accessor& like, int view,
                   int componentType, std::size_t count) {
    // The copy keeps the type and whatever else is not set below. normalized is cleared because
    // the values are already the numbers they stand for, and sparse because the decoded bytes hold
    // them all. Copying before the list grows also lets like be one of its own elements.
    tinygltf::Accessor made = like;
    made.bufferView = view;
    made.byteOffset = 0;
    made.componentType = componentType;
    made.normalized = false;
    made.count = count;
    made.sparse.isSparse = false;
    gltf.accessors.push_back(std::move(made));
    return static_cast<int>(gltf.accessors.size() - 1);
}

// The kinds of number a glTF accessor holds; a stream may claim others (truth values among
// them, whose bytes need not be 0 or 1), which no attribute of a model is made of.
bool glTFComponents(draco::DataType type) {
    switch (type) {
        case draco::DT_INT8:
        case draco::DT_UINT8:
        case draco::DT_INT16:
        case draco::DT_UINT16:
        case draco::DT_INT32:
        case draco::DT_UINT32:
        case draco::DT_FLOAT32:
            return true;
        // Among those refused here are 64-bit integers and doubles.
        default:
            return false;
    }
}

// The decoder leaves its quantized attributes as floats, laid out as the accessor has them: those
// are copied as they lie, a whole block where each point is its own value, instead of converted
// one value at a time. False where the attribute is laid out otherwise.
bool copyFloats(const draco::PointAttribute& attribute, int components, std::size_t points,
                unsigned char* out) {
    const std::size_t stride = std::size_t(components) * 4;
    const draco::DataBuffer* buffer = attribute.buffer();
    // The last test makes sure that a value index below attribute.size() lies wholly inside the
    // buffer. With 3 components the stride is 12, so 1200 bytes cover at most 100 values. The
    // caller has already held components to 1 to 4, so stride is not zero.
    if (attribute.data_type() != draco::DT_FLOAT32 || attribute.num_components() != components ||
        attribute.byte_stride() != std::int64_t(stride) || attribute.byte_offset() != 0 ||
        buffer == nullptr || buffer->data_size() / stride < attribute.size())
        return false;
    // Nothing to copy: an empty vector's storage may be no storage at all.
    if (points == 0) return true;
    const unsigned char* values = buffer->data();
    // Under the identity mapping point p takes value p, so one block serves, provided there are at
    // least as many values as points.
    if (attribute.is_mapping_identity() && attribute.size() >= points) {
        std::memcpy(out, values, points * stride);
        return true;
    }
    for (std::size_t p = 0; p < points; ++p) {
        // Here several points may share one value, so each is looked up. An index past the values
        // gives false with out partly written; the caller then converts from the first point
        // again, and reports the bad index there.
        const std::size_t at = attribute.mapped_index(draco::PointIndex(std::uint32_t(p))).value();
        if (at >= attribute.size()) return false;
        std::memcpy(out + p * stride, values + at * stride, stride);
    }
    return true;
}

bool decodeDracoPrimitive(tinygltf::Model& gltf, std::size_t meshIndex, std::size_t primitiveIndex,
                          const tinygltf::Value& extension, ModelFolder& folder,
                          LoadFailure& failure) {
    // This reference stays good throughout: buffers, views and accessors grow below, but meshes
    // and primitives do not.
    tinygltf::Primitive& primitive = gltf.meshes[meshIndex].primitives[primitiveIndex];
    std::uint64_t viewIndex = 0;
    static const tinygltf::Value none;
    const tinygltf::Value& ids = extension.IsObject() ? extension.Get("attributes") : none;
    if (!extension.IsObject() ||
        !wholeMember(extension, "bufferView", gltf.bufferViews.size(), viewIndex) ||
        viewIndex >= gltf.bufferViews.size() || !ids.IsObject()) {
        failure.set("mesh %zu: a primitive's %s object is not one the extension describes",
                    meshIndex, dracoName);
        return false;
    }
    const tinygltf::BufferView& view = gltf.bufferViews[std::size_t(viewIndex)];
    // The buffer index is proved before it is used, and byteOffset before it is subtracted. view
    // and data both point into the model's lists, so they serve only until the first appendView
    // below.
    if (view.buffer < 0 || std::size_t(view.buffer) >= gltf.buffers.size() ||
        view.byteOffset > gltf.buffers[std::size_t(view.buffer)].data.size() ||
        view.byteLength > gltf.buffers[std::size_t(view.buffer)].data.size() - view.byteOffset) {
        failure.set("mesh %zu: its Draco data's buffer view %llu runs past its buffer", meshIndex,
                    static_cast<unsigned long long>(viewIndex));
        return false;
    }
    const unsigned char* data =
        gltf.buffers[std::size_t(view.buffer)].data.data() + view.byteOffset;
    // The counts the data claims, held to the model's limits and the allowance before the
    // library allocates for any of them.
    DracoHeader header;
    LoadFailure why;
    if (!readDracoHeader(data, view.byteLength, header, why)) {
        failure.set("mesh %zu: %s", meshIndex, why.text());
        return false;
    }
    // The claimed face count is compared with a third of the index limit, so that it need not be
    // multiplied by 3, which a large claim could overflow.
    if (header.faces > importLimits::indices / 3 || header.points > importLimits::vertices) {
        failure.set(
            "mesh %zu: Draco data claiming %llu points and %llu triangles, more than a model "
            "may have",
            meshIndex, static_cast<unsigned long long>(header.points),
            static_cast<unsigned long long>(header.faces));
        return false;
    }
    if (!folder.take(header.faces * dracoBytesPerFace + header.points * dracoBytesPerPoint,
                     "decoding its Draco-compressed triangles", failure))
        return false;
    draco::DecoderBuffer buffer;
    // The decoder's buffer keeps a pointer to the bytes rather than a copy, so the model's buffers
    // must not change until decoding is done.
    buffer.Init(reinterpret_cast<const char*>(data), view.byteLength);
    std::unique_ptr<draco::Mesh> mesh;
    try {
        draco::Decoder decoder;
        auto decoded = decoder.DecodeMeshFromBuffer(&buffer);
        if (!decoded.ok()) {
            failure.set("mesh %zu: its Draco data does not decode (the decoder says: %s)",
                        meshIndex, decoded.status().error_msg());
            return false;
        }
        mesh = std::move(decoded).value();
    } catch (const std::bad_alloc&) {
        failure.set("mesh %zu: no storage to decode its Draco data", meshIndex);
        return false;
    }
    const std::size_t points = mesh->num_points();
    const std::size_t faces = mesh->num_faces();
    // The header gave only a claim; these are the counts the storage below is sized by, so they
    // are held to the same limits again.
    if (points > importLimits::vertices || std::uint64_t(faces) * 3 > importLimits::indices) {
        failure.set(
            "mesh %zu: Draco data of %zu points and %zu triangles, more than a model may "
            "have",
            meshIndex, points, faces);
        return false;
    }
    // What the decoded accessors take, before any is made.
    std::uint64_t bytes = std::uint64_t(faces) * 12;
    // A triangle takes 12 bytes, three 32-bit indices, and a point 16 for each attribute, the most
    // that four floats need. 200 triangles and 120 points with 3 attributes ask for 2400 + 3 *
    // 1920 = 8160 bytes, though a three-float attribute fills only 12 a point.
    for (const auto& [name, accessor] : primitive.attributes) {
        if (ids.Get(name).IsNumber()) bytes += std::uint64_t(points) * 16;
    }
    if (!folder.take(bytes, "its Draco-compressed vertices", failure)) return false;
    for (auto& [name, accessorIndex] : primitive.attributes) {
        std::uint64_t id = 0;
        // An attribute the extension does not name is not in the Draco data and keeps the accessor
        // it has.
        if (!ids.Has(name)) continue;
        if (!wholeMember(ids, name.c_str(), std::numeric_limits<std::uint32_t>::max(), id) ||
            accessorIndex < 0 || std::size_t(accessorIndex) >= gltf.accessors.size()) {
            failure.set("mesh %zu: its Draco attribute %s is not named as the extension names one",
                        meshIndex, name.c_str());
            return false;
        }
        const tinygltf::Accessor& accessor = gltf.accessors[std::size_t(accessorIndex)];
        // The file gives the attribute's unique id, which need not be its position in the mesh; a
        // negative answer means there is none.
        const int attributeId = mesh->GetAttributeIdByUniqueId(std::uint32_t(id));
        const int components = tinygltf::GetNumComponentsInType(std::uint32_t(accessor.type));
        // More than four components, as a matrix type has, would overrun value below; an unknown
        // type comes back as less than 1.
        if (attributeId < 0 || components < 1 || components > 4) {
            failure.set("mesh %zu: its Draco data holds no attribute %llu for %s", meshIndex,
                        static_cast<unsigned long long>(id), name.c_str());
            return false;
        }
        draco::PointAttribute* attribute = mesh->attribute(attributeId);
        if (!glTFComponents(attribute->data_type())) {
            failure.set("mesh %zu: its Draco attribute %s holds values of a kind glTF has not",
                        meshIndex, name.c_str());
            return false;
        }
        // Integers the file calls normalised are read as the fractions they stand for.
        attribute->set_normalized(accessor.normalized || attribute->normalized());
        std::vector<unsigned char> values(points * std::size_t(components) * 4);
        // The block copy is tried first; where the layout does not allow it, the loop below
        // converts point by point and fills values from its start.
        if (copyFloats(*attribute, components, points, values.data())) {
            const tinygltf::Accessor like = accessor;
            const int made = appendView(gltf, std::move(values), 0);
            // accessorIndex refers to the primitive's own entry, so the primitive now names the
            // new accessor. The old one is left unchanged for whatever else uses it.
            accessorIndex = appendAccessor(gltf, like, made, TINYGLTF_COMPONENT_TYPE_FLOAT, points);
            continue;
        }
        float value[4];
        for (std::size_t p = 0; p < points; ++p) {
            const draco::AttributeValueIndex at =
                attribute->mapped_index(draco::PointIndex(std::uint32_t(p)));
            // The mapping comes from the stream, so the index is checked before a value is read
            // through it. ConvertValue also fails where the attribute cannot be given as floats.
            if (at.value() >= attribute->size() ||
                !attribute->ConvertValue<float>(at, static_cast<std::int8_t>(components), value)) {
                failure.set("mesh %zu: its Draco attribute %s does not convert to numbers",
                            meshIndex, name.c_str());
                return false;
            }
            std::memcpy(values.data() + p * std::size_t(components) * 4, value,
                        std::size_t(components) * 4);
        }
        const tinygltf::Accessor like = accessor;
        const int made = appendView(gltf, std::move(values), 0);
        accessorIndex = appendAccessor(gltf, like, made, TINYGLTF_COMPONENT_TYPE_FLOAT, points);
    }
    std::vector<unsigned char> indices(faces * 12);
    for (std::size_t f = 0; f < faces; ++f) {
        const draco::Mesh::Face& face = mesh->face(draco::FaceIndex(std::uint32_t(f)));
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t index = face[c].value();
            // Corner c of face f goes to byte f * 12 + c * 4: corner 1 of face 2 starts at 28.
            std::memcpy(indices.data() + f * 12 + std::size_t(c) * 4, &index, 4);
        }
    }
    // Made from an empty accessor, not from the file's, since the primitive may have no indices at
    // all. Whatever it named before is replaced by the decoded ones.
    tinygltf::Accessor like;
    like.type = TINYGLTF_TYPE_SCALAR;
    const int made = appendView(gltf, std::move(indices), 0);
    primitive.indices =
        appendAccessor(gltf, like, made, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, faces * 3);
    return true;
}
#endif

// A Draco primitive this build cannot decode reads only where its accessors have data of
// their own, which the extension lets a file keep for readers without it.
bool hasPlainData(const tinygltf::Model& gltf, const tinygltf::Primitive& primitive, bool held) {
    // Held indices are those whose accessor has no view, so such a primitive cannot be read
    // without decoding.
    if (held) return false;
    auto plain = [&gltf](int accessor) {
        return accessor >= 0 && std::size_t(accessor) < gltf.accessors.size() &&
               gltf.accessors[std::size_t(accessor)].bufferView >= 0;
    };
    // A primitive without indices passes this test and is judged by its attributes alone.
    if (primitive.indices >= 0 && !plain(primitive.indices)) return false;
    for (const auto& attribute : primitive.attributes) {
        if (!plain(attribute.second)) return false;
    }
    return true;
}

}  // namespace

GltfDecoders buildDecoders() {
    GltfDecoders decoders;
#ifdef TORVEX_HAVE_DRACO
    decoders.draco = true;
#endif
    decoders.webp = buildDecodesWebp();
    return decoders;
}

bool namesCompression(const unsigned char* json, std::size_t size) {
    // The name counts wherever it stands in the bytes, even inside some other string, so true says
    // only that it occurs.
    return contains(json, size, meshoptName) || contains(json, size, dracoName);
}

bool prepareCompressedGltf(const unsigned char* bytes, std::size_t size, std::uint64_t treeBytes,
                           ModelFolder& folder, PreparedGltf& prepared, LoadFailure& failure) {
    prepared = PreparedGltf{};
    // A GLB opens with a 12-byte header and the 8 bytes that head its first chunk, which makes 20.
    // The file's whole length stands at byte 8 and the JSON chunk's length at byte 12.
    const bool binary = size >= 20 && std::memcmp(bytes, "glTF", 4) == 0;
    // The GLB's layout was checked before: the JSON chunk follows the header, the rest after.
    const std::size_t jsonStart = binary ? 20 : 0;
    const std::size_t jsonLength = binary ? little32(bytes + 12) : size;
    const std::size_t end = binary ? little32(bytes + 8) : size;
    if (!folder.take(treeBytes + size, "preparing its compressed data", failure)) return false;
    nlohmann::json json =
        nlohmann::json::parse(bytes + jsonStart, bytes + jsonStart + jsonLength, nullptr, false);
    // The parse is told not to throw, so broken JSON arrives as a discarded value. That is no
    // failure here: the function returns true with prepared empty.
    if (json.is_discarded() || !json.is_object()) return true;

    // The buffers meshopt views fall back to, which need hold nothing.
    std::vector<bool> fallback;
    if (json.contains("buffers") && json["buffers"].is_array())
        fallback.assign(json["buffers"].size(), false);
    if (json.contains("bufferViews") && json["bufferViews"].is_array()) {
        for (const auto& view : json["bufferViews"]) {
            if (!view.is_object() || !view.contains("extensions") ||
                !view["extensions"].is_object() || !view["extensions"].contains(meshoptName) ||
                !view.contains("buffer") || !view["buffer"].is_number_unsigned())
                continue;
            // This is the view's own buffer, the fallback; the compressed bytes lie in the one
            // named inside the extension, which is not marked here.
            const std::size_t buffer = view["buffer"].get<std::size_t>();
            if (buffer < fallback.size()) fallback[buffer] = true;
        }
    }
    for (std::size_t i = 0; i < fallback.size(); ++i) {
        nlohmann::json& buffer = json["buffers"][i];
        // In a GLB the first buffer without a name is the binary chunk.
        if (!fallback[i] || !buffer.is_object() || buffer.contains("uri") || (binary && i == 0))
            continue;
        buffer["uri"] = placeholderUri;
        // The length goes with the uri, as the one the file gave would not fit the placeholder.
        // Views may then reach past this buffer until decodeMeshoptView points them at decoded
        // bytes.
        buffer["byteLength"] = 1;
    }
    if (json.contains("meshes") && json["meshes"].is_array()) {
        nlohmann::json& accessors = json["accessors"];
        for (std::size_t m = 0; m < json["meshes"].size(); ++m) {
            nlohmann::json& mesh = json["meshes"][m];
            if (!mesh.is_object() || !mesh.contains("primitives") || !mesh["primitives"].is_array())
                continue;
            for (std::size_t p = 0; p < mesh["primitives"].size(); ++p) {
                nlohmann::json& primitive = mesh["primitives"][p];
                if (!primitive.is_object() || !primitive.contains("extensions") ||
                    !primitive["extensions"].is_object() ||
                    !primitive["extensions"].contains(dracoName) ||
                    !primitive.contains("indices") || !primitive["indices"].is_number_unsigned())
                    continue;
                const std::size_t accessor = primitive["indices"].get<std::size_t>();
                // An index accessor with a view has data of its own, so its primitive is left as
                // it is.
                if (!accessors.is_array() || accessor >= accessors.size() ||
                    !accessors[accessor].is_object() || accessors[accessor].contains("bufferView"))
                    continue;
                // Noted before the erase: primitive 1 of mesh 0 with indices 7 is kept as 0, 1, 7.
                // The numbers hold after parsing because no mesh, primitive or accessor is added
                // or removed here.
                prepared.held.push_back({m, p, static_cast<int>(accessor)});
                primitive.erase("indices");
            }
        }
    }
    std::string text = json.dump();
    if (!binary) {
        prepared.bytes.assign(text.begin(), text.end());
        return true;
    }
    while (text.size() % 4 != 0) text += ' ';
    // What follows the JSON chunk, copied unchanged below. A file of 1000 bytes with 300 of JSON
    // leaves 1000 - 20 - 300 = 680.
    const std::size_t rest = end - jsonStart - jsonLength;
    if (text.size() + rest + 20 > importLimits::fileBytes) {
        failure.set("its prepared JSON is larger than a model may be");
        return false;
    }
    prepared.bytes.reserve(20 + text.size() + rest);
    // The new JSON may differ in length, so both lengths are written afresh between copied bytes:
    // the first 8, the new total, the JSON length, then the chunk's type from bytes 16 to 19. JSON
    // of 301 bytes is padded to 304; with 680 after it the total is 1004.
    prepared.bytes.insert(prepared.bytes.end(), bytes, bytes + 8);
    putLittle32(prepared.bytes, static_cast<std::uint32_t>(20 + text.size() + rest));
    putLittle32(prepared.bytes, static_cast<std::uint32_t>(text.size()));
    prepared.bytes.insert(prepared.bytes.end(), bytes + 16, bytes + 20);
    prepared.bytes.insert(prepared.bytes.end(), text.begin(), text.end());
    prepared.bytes.insert(prepared.bytes.end(), bytes + jsonStart + jsonLength, bytes + end);
    return true;
}

bool decodeCompressedGltf(tinygltf::Model& gltf, const std::vector<HeldIndices>& held,
                          const GltfDecoders& decoders, ModelFolder& folder, LoadFailure& failure) {
    // The parsed model is checked for each entry's mesh and primitive before the index goes back.
    // This must come before the Draco loop, where hasPlainData looks at the indices.
    for (const HeldIndices& indices : held) {
        if (indices.mesh < gltf.meshes.size() &&
            indices.primitive < gltf.meshes[indices.mesh].primitives.size())
            gltf.meshes[indices.mesh].primitives[indices.primitive].indices = indices.accessor;
    }
    // Views are changed in place and only buffers are added in this loop. It runs ahead of the
    // Draco loop, so Draco data lying in a meshopt view is already decoded when it is read.
    const std::size_t views = gltf.bufferViews.size();
    for (std::size_t i = 0; i < views; ++i) {
        const auto found = gltf.bufferViews[i].extensions.find(meshoptName);
        if (found == gltf.bufferViews[i].extensions.end()) continue;
        const tinygltf::Value extension = found->second;
        if (!decodeMeshoptView(gltf, i, extension, folder, failure)) return false;
    }
    for (std::size_t m = 0; m < gltf.meshes.size(); ++m) {
        for (std::size_t p = 0; p < gltf.meshes[m].primitives.size(); ++p) {
            const tinygltf::Primitive& primitive = gltf.meshes[m].primitives[p];
            const auto found = primitive.extensions.find(dracoName);
            if (found == primitive.extensions.end()) continue;
            bool wasHeld = false;
            for (const HeldIndices& indices : held)
                wasHeld = wasHeld || (indices.mesh == m && indices.primitive == p);
            if (!decoders.draco) {
                // Without the decoder, a primitive with ordinary accessors is left to be read from
                // those.
                if (hasPlainData(gltf, primitive, wasHeld)) continue;
                failure.set(
                    "compressed with %s, which this build does not decode; export it "
                    "without compression, or use the Linux build",
                    dracoName);
                return false;
            }
#ifdef TORVEX_HAVE_DRACO
            const tinygltf::Value extension = found->second;
            if (!decodeDracoPrimitive(gltf, m, p, extension, folder, failure)) return false;
#endif
        }
    }
    return true;
}

bool textureSource(const tinygltf::Texture& texture, int index, const GltfDecoders& decoders,
                   int& source, LoadFailure& failure) {
    source = texture.source;
    const auto webp = texture.extensions.find("EXT_texture_webp");
    if (webp != texture.extensions.end()) {
        // The WebP picture is preferred where the build decodes it; otherwise the texture's plain
        // source serves, and only a texture without one fails.
        if (decoders.webp && webp->second.IsObject() && webp->second.Get("source").IsInt()) {
            source = webp->second.Get("source").GetNumberAsInt();
            return true;
        }
        if (source >= 0) return true;
        failure.set(
            "texture %d: its picture is WebP (EXT_texture_webp), which this build does not "
            "decode; export it as PNG or JPEG, or use the Linux build",
            index);
        return false;
    }
    // Unlike WebP, KTX2 is never chosen: a plain source beside it is used, and the failure is for
    // a texture that has none.
    if (texture.extensions.count("KHR_texture_basisu") != 0 && source < 0) {
        failure.set(
            "texture %d: its picture is KTX2 (KHR_texture_basisu), which this program "
            "does not decode; export it as PNG or JPEG",
            index);
        return false;
    }
    // True does not promise a picture: a texture with no source and neither extension gets here
    // with source negative.
    return true;
}
