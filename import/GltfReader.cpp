// glTF 2.0 through tinygltf, from our own reads: tinygltf opens no file itself (its buffers
// come through our file callbacks, held to the model's folder) and decodes no picture (ours
// are decoded by import/ImageReader from ranges checked here first).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>
// Only tinygltf's writers use it (never called here); without its default file callbacks
// the library does not include it itself.
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "import/CompressedGltf.h"
#include "import/FormatReaders.h"
#include "import/GltfAccessors.h"
#include "import/GltfMotion.h"
#include "import/GltfPrecheck.h"
#include "import/GltfVertexMotion.h"
#include "import/ImageReader.h"
#include "import/ModelFinish.h"
#include "import/ModelFolder.h"
#include "import/PartAssembly.h"
#include "import/PictureDecodes.h"
#include "platform/EndRequest.h"
#include "platform/LoadFailure.h"

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_FS
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include "import/TinyGltf.h"

namespace {

// The 64th open array or object still passes; the 65th is refused. The parser recurses once for
// each level, so this number bounds the stack it uses and should not be raised without thinking of
// that.
constexpr int maxJsonDepth = 64;

// Puts the value together byte by byte, so it needs no alignment and gives the same result on a
// machine of either byte order. The bytes 14 00 00 00 (hex) read as 20. The caller must know that
// four bytes are there.
std::uint32_t littleEndian32(const unsigned char* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

// The binary container's header and chunk lengths, against the file's own size.
bool checkGlbLayout(const unsigned char* bytes, std::size_t size, LoadFailure& failure) {
    if (size < 20) {
        failure.set("a GLB of %zu bytes, shorter than its 20-byte header", size);
        return false;
    }
    const std::uint32_t version = littleEndian32(bytes + 4);
    if (version != 2) {
        failure.set("a GLB of version %u; only version 2 is read", version);
        return false;
    }
    const std::uint64_t length = littleEndian32(bytes + 8);
    if (length > size || length < 20) {
        failure.set("the GLB header gives its length as %llu bytes; the file holds %zu",
                    static_cast<unsigned long long>(length), size);
        return false;
    }
    const std::uint64_t jsonLength = littleEndian32(bytes + 12);
    if (jsonLength > length - 20) {
        failure.set("the GLB's JSON chunk claims %llu bytes; %llu follow its header",
                    static_cast<unsigned long long>(jsonLength),
                    static_cast<unsigned long long>(length - 20));
        return false;
    }
    const std::uint64_t binary = 20 + jsonLength;
    if (binary == length) return true;
    if (length - binary < 8) {
        failure.set("the GLB ends inside its binary chunk's header");
        return false;
    }
    const std::uint64_t binaryLength = littleEndian32(bytes + binary);
    if (binaryLength > length - binary - 8) {
        failure.set("the GLB's binary chunk claims %llu bytes; %llu follow its header",
                    static_cast<unsigned long long>(binaryLength),
                    static_cast<unsigned long long>(length - binary - 8));
        return false;
    }
    return true;
}

// The spans of a JSON text the binary chunk's lending needs (see lendBinaryChunk), found by
// a walk that takes the text as valid, the precheck having parsed it. Anything it does not
// follow exactly (a key written with escapes, buffers named twice) leaves it unfound.
class JsonWalk {
public:
    JsonWalk(const unsigned char* text, std::size_t size) : text(text), size(size) {}

    // The root object's "buffers", when it is an array whose first element is an object:
    // where that object's "byteLength" values lie (all of them, should it name one twice),
    // and whether it names a uri; and whether an image names a buffer view.
    bool firstBuffer(std::vector<std::pair<std::size_t, std::size_t>>& lengths, bool& named,
                     bool& imageInView) {
        std::size_t at = space(0);
        if (at >= size || text[at] != '{') return false;
        bool found = false;
        return members(at,
                       [&](std::size_t key, std::size_t keyEnd, std::size_t value) {
                           if (isKey(key, keyEnd, "images")) {
                               if (value >= size || text[value] != '[') return skip(value);
                               return elements(value, [&](std::size_t element) {
                                   if (text[element] != '{') return skip(element);
                                   return members(element, [&](std::size_t k, std::size_t kEnd,
                                                               std::size_t v) {
                                       if (isKey(k, kEnd, "bufferView")) imageInView = true;
                                       return skip(v);
                                   });
                               });
                           }
                           if (!isKey(key, keyEnd, "buffers")) return skip(value);
                           if (found || value >= size || text[value] != '[') return npos;
                           found = true;
                           const std::size_t first = space(value + 1);
                           if (first >= size || text[first] != '{') return npos;
                           const std::size_t after =
                               members(first, [&](std::size_t k, std::size_t kEnd, std::size_t v) {
                                   if (isKey(k, kEnd, "uri")) named = true;
                                   if (!isKey(k, kEnd, "byteLength")) return skip(v);
                                   std::size_t end = v;
                                   while (end < size && text[end] >= '0' && text[end] <= '9') ++end;
                                   lengths.emplace_back(v, end);
                                   return skip(v);
                               });
                           return after == npos ? npos : skip(value);
                       }) != npos &&
               found;
    }

private:
    static constexpr std::size_t npos = std::size_t(-1);
    const unsigned char* text;
    std::size_t size;
    bool escaped = false;

    std::size_t space(std::size_t at) const {
        while (at < size &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
        return at;
    }
    // Past the string that opens at `at`.
    std::size_t string(std::size_t at) {
        for (++at; at < size; ++at) {
            if (text[at] == '\\') {
                escaped = true;
                ++at;
            } else if (text[at] == '"') {
                return at + 1;
            }
        }
        return npos;
    }
    // Past the value at `at`, nested ones included.
    std::size_t skip(std::size_t at) {
        int depth = 0;
        for (; at < size; ++at) {
            const unsigned char c = text[at];
            if (c == '"') {
                at = string(at);
                if (at == npos) return npos;
                if (depth == 0) return at;
                --at;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth < 0) return at;
                if (depth == 0) return at + 1;
            } else if (depth == 0 &&
                       (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
                return at;
            }
        }
        return npos;
    }
    bool isKey(std::size_t key, std::size_t keyEnd, const char* name) const {
        const std::size_t length = std::strlen(name);
        return keyEnd - key == length + 2 && std::memcmp(text + key + 1, name, length) == 0;
    }
    // Each element of the array opening at `at`, given where it begins; the visit returns
    // where it ends. Past the array, or npos.
    template <typename Visit>
    std::size_t elements(std::size_t at, Visit visit) {
        at = space(at + 1);
        if (at < size && text[at] == ']') return at + 1;
        while (at < size) {
            const std::size_t end = visit(at);
            if (end == npos) return npos;
            at = space(end);
            if (at < size && text[at] == ']') return at + 1;
            if (at >= size || text[at] != ',') return npos;
            at = space(at + 1);
        }
        return npos;
    }
    // Each member of the object opening at `at`, given where its key and its value begin;
    // the visit returns where the value ends. Past the object, or npos.
    template <typename Visit>
    std::size_t members(std::size_t at, Visit visit) {
        at = space(at + 1);
        if (at < size && text[at] == '}') return at + 1;
        while (at < size && text[at] == '"') {
            const bool before = escaped;
            escaped = false;
            const std::size_t keyEnd = string(at);
            if (keyEnd == npos || escaped) return npos;
            escaped = before;
            const std::size_t colon = space(keyEnd);
            if (colon >= size || text[colon] != ':') return npos;
            const std::size_t end = visit(at, keyEnd, space(colon + 1));
            if (end == npos) return npos;
            at = space(end);
            if (at < size && text[at] == '}') return at + 1;
            if (at >= size || text[at] != ',') return npos;
            at = space(at + 1);
        }
        return npos;
    }
};

// A GLB's buffer 0 read where it lies. The library copies the binary chunk into buffer 0's
// storage; it is handed instead the file's header and JSON with buffer 0's length written as
// 1, over a binary chunk of 4 bytes (standInFor), and buffer 0 is then the file's own chunk.
// Only where the library would have taken the chunk as it is (its checks of the chunk, made
// here first), buffer 0 names no file and no picture lies in a buffer view (the library takes
// a picture's bytes from its buffer's storage); false otherwise, the file then read by the
// library as it is.
struct LentChunk {
    std::span<const unsigned char> chunk;                      // buffer 0's bytes in the file
    std::vector<std::pair<std::size_t, std::size_t>> lengths;  // its byteLength values' text
    std::size_t standInSize = 0;
};

bool lendBinaryChunk(const unsigned char* bytes, std::size_t size, LentChunk& lent) {
    const std::uint64_t length = littleEndian32(bytes + 8);
    const std::uint64_t jsonLength = littleEndian32(bytes + 12);
    const std::uint64_t binary = 20 + jsonLength;
    if (binary + 12 > length || length > size) return false;
    const std::uint64_t chunkLength = littleEndian32(bytes + binary);
    if (chunkLength < 4 || chunkLength % 4 != 0 || chunkLength > length - binary - 8 ||
        std::memcmp(bytes + binary + 4, "BIN\0", 4) != 0)
        return false;
    bool named = false;
    bool imageInView = false;
    JsonWalk walk(bytes + 20, std::size_t(jsonLength));
    if (!walk.firstBuffer(lent.lengths, named, imageInView) || named || imageInView ||
        lent.lengths.empty())
        return false;
    std::uint64_t declared = 0;
    for (const auto& [start, end] : lent.lengths) {
        // Plain digits only, as the library reads them; a length it would refuse is left to it.
        if (end == start || end - start > 10) return false;
        std::uint64_t value = 0;
        for (std::size_t i = start; i < end; ++i) value = value * 10 + (bytes[20 + i] - '0');
        const unsigned char next = end < jsonLength ? bytes[20 + end] : '}';
        if (next == '.' || next == 'e' || next == 'E') return false;
        declared = value;
    }
    if (declared == 0 || declared > chunkLength) return false;
    lent.chunk = {bytes + binary + 8, std::size_t(declared)};
    lent.standInSize = std::size_t(binary) + 12;
    return true;
}

void standInFor(const unsigned char* bytes, const LentChunk& lent,
                std::vector<unsigned char>& standIn) {
    const std::size_t binary = lent.standInSize - 12;
    standIn.assign(bytes, bytes + binary);
    for (const auto& [start, end] : lent.lengths) {
        standIn[20 + start] = '1';
        std::memset(standIn.data() + 20 + start + 1, ' ', end - start - 1);
    }
    const unsigned char placeholder[12] = {4, 0, 0, 0, 'B', 'I', 'N', 0, 0, 0, 0, 0};
    standIn.insert(standIn.end(), placeholder, placeholder + sizeof placeholder);
    for (std::size_t i = 0; i < 4; ++i)
        standIn[8 + i] = static_cast<unsigned char>(standIn.size() >> (8 * i));
}

// What parsing the JSON will take, worked out from its text before it is parsed. The
// parser holds each value in a tree (16 bytes, in arrays that grow by doubling, and a map
// node with its key for an object's member) and the library copies the values it keeps into
// its own (a value of extras 152 bytes, a material over 2 KiB, other objects up to 920);
// measured, a value costs at most about 240 bytes, an object of a list of materials 3.9 KiB
// and any other object 0.9 KiB, and a string's text (a data: URI decoded) up to three times
// its length.
struct JsonCost {
    std::uint64_t values = 0;
    std::uint64_t objects = 0;
    std::uint64_t materials = 0;
    std::uint64_t stringBytes = 0;

    std::uint64_t tree() const { return values * 256 + objects * 1024 + materials * 3072; }
    std::uint64_t total() const { return tree() + stringBytes * 3; }
};

// One pass over the JSON text: counts what its parse will cost, and refuses arrays and
// objects nested deeper than the parser's recursion can take on the stack.
bool scanJson(const unsigned char* text, std::size_t size, JsonCost& cost, LoadFailure& failure) {
    static const char materialsKey[] = "materials";
    int depth = 0;
    bool inString = false;
    bool inScalar = false;
    // Where the string being read began, and whether the last key of the root object was
    // "materials", so that the objects of that list are told from the others.
    std::size_t stringStart = 0;
    bool underMaterials = false;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
                cost.stringBytes += i - stringStart;
                if (depth == 1) {
                    underMaterials =
                        i - stringStart == sizeof materialsKey - 1 &&
                        std::memcmp(text + stringStart, materialsKey, sizeof materialsKey - 1) == 0;
                }
            }
            continue;
        }
        const bool scalar = c != '"' && c != '[' && c != '{' && c != ']' && c != '}' && c != ',' &&
                            c != ':' && c != ' ' && c != '\t' && c != '\n' && c != '\r';
        if (scalar && !inScalar) ++cost.values;
        inScalar = scalar;
        if (c == '"') {
            inString = true;
            stringStart = i + 1;
            ++cost.values;
        } else if (c == '[' || c == '{') {
            ++cost.values;
            if (++depth > maxJsonDepth) {
                failure.set("its JSON nests deeper than %d levels", maxJsonDepth);
                return false;
            }
            if (c == '{') {
                ++cost.objects;
                if (depth == 3 && underMaterials) ++cost.materials;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    if (cost.tree() > importLimits::jsonBytes) {
        failure.set(
            "its JSON holds %llu values, which would take about %llu MiB to parse; a model's "
            "JSON may take %llu MiB",
            static_cast<unsigned long long>(cost.values),
            static_cast<unsigned long long>(cost.tree() >> 20),
            static_cast<unsigned long long>(importLimits::jsonBytes >> 20));
        return false;
    }
    return true;
}

// The media type of a data: URI (up to its parameters), for saying which one was refused.
std::string mediaTypeOf(const std::string& uri) {
    constexpr std::size_t longest = 40;
    std::size_t end = 5;
    while (end < uri.size() && end - 5 < longest && uri[end] != ';' && uri[end] != ',') ++end;
    std::string type = uri.substr(5, end - 5);
    if (end < uri.size() && uri[end] != ';' && uri[end] != ',') type += "...";
    return type;
}

// A data: URI that the library did not decode (its type is none it knows) reaches the file
// callbacks as a name; it names no file and is refused as a URI, its data left out.
bool notDataUri(const std::string& name, LoadFailure& failure) {
    if (name.compare(0, 5, "data:") != 0) return true;
    failure.set("a data: URI of type \"%s\", which a buffer or image cannot have",
                mediaTypeOf(name).c_str());
    return false;
}

// The media types the library decodes that glTF has no buffer or picture in.
bool refusedMediaType(const std::string& type) {
    return type == "text/plain";
}

// What the file callbacks and the picture callback share: the folder every named file is
// read through, and the first reason one was refused.
struct ReadContext {
    ModelFolder& folder;
    LoadFailure failure;
    bool failed = false;
    // Pictures held in the JSON itself, decoded as the parser meets them, by image index.
    std::vector<ModelImage> decodedInJson;
    // Those among them that did not decode, and why: their textures are left out.
    std::unordered_map<int, LoadFailure> leftOutInJson;

    // Keeps the first reason, since later failures may only follow from it. parseGltf reports this
    // one ahead of the library's own message.
    void fail(const LoadFailure& why) {
        if (failed) return;
        failure = why;
        failed = true;
    }
};

bool fileExists(const std::string& name, void* user) {
    auto& context = *static_cast<ReadContext*>(user);
    LoadFailure why;
    if (notDataUri(name, why) && context.folder.canOpen(name, why)) return true;
    context.fail(why);
    return false;
}

// Hands the name back as it came, with no variables or home folder expanded, so that the folder
// judges the very name the file gives.
std::string expandFilePath(const std::string& name, void*) {
    return name;
}

bool readWholeFile(std::vector<unsigned char>* bytes, std::string* errors, const std::string& name,
                   void* user) {
    auto& context = *static_cast<ReadContext*>(user);
    LoadFailure why;
    if (notDataUri(name, why) && context.folder.readNamed(name, *bytes, why)) return true;
    context.fail(why);
    if (errors != nullptr) *errors += why.text();
    return false;
}

// Fills the writing slot of the callback table; it refuses whatever it is asked, so loading a
// model cannot write a file through it.
bool writeWholeFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// Pictures held in the JSON itself (data URIs). A picture in a buffer view is left for
// later, when its range has been checked against its buffer; a picture in a file of its
// own never reaches here.
bool loadImageData(tinygltf::Image* image, const int index, std::string* errors, std::string*, int,
                   int, const unsigned char* bytes, int size, void* user) {
    if (image->bufferView >= 0) return true;
    auto& context = *static_cast<ReadContext*>(user);
    ModelImage decoded;
    LoadFailure why;
    if (refusedMediaType(image->mimeType)) {
        LoadFailure named;
        named.set("image %d: a data: URI of type \"%s\", which an image cannot have", index,
                  image->mimeType.c_str());
        context.leftOutInJson[index] = named;
        return true;
    }
    bool tooLarge = false;
    if (!decodeImage(bytes, static_cast<std::size_t>(size), decoded, why,
                     context.folder.allowanceLeft(), &tooLarge) &&
        !tooLarge) {
        LoadFailure named;
        named.set("image %d: %s", index, why.text());
        context.leftOutInJson[index] = named;
        return true;
    }
    if (tooLarge || !context.folder.takePicture(decoded.pixels.size(), "a picture", why)) {
        LoadFailure named;
        named.set("image %d: %s", index, why.text());
        context.fail(named);
        if (errors != nullptr) *errors += named.text();
        return false;
    }
    image->width = decoded.width;
    image->height = decoded.height;
    if (std::size_t(index) >= context.decodedInJson.size())
        context.decodedInJson.resize(std::size_t(index) + 1);
    context.decodedInJson[std::size_t(index)] = std::move(decoded);
    return true;
}

// The parser's first complaint, cut short: some quote the file's text, a data: URI whole.
std::string firstLine(const std::string& text) {
    constexpr std::size_t longest = 120;
    const std::size_t end = text.find('\n');
    std::string line = end == std::string::npos ? text : text.substr(0, end);
    if (line.size() > longest) line = line.substr(0, longest) + "...";
    return line;
}

// A node's transform local to its parent as glTF writes it: column-major, for column vectors,
// in glTF's right-handed frame.
struct Transform {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// T R S from a translation, a rotation quaternion (x, y, z, w) and a scale.
Transform composedTransform(const double (&translation)[3], const double (&quaternion)[4],
                            const double (&scale)[3]) {
    Transform local;
    const double x = quaternion[0], y = quaternion[1], z = quaternion[2], w = quaternion[3];
    const double rotation[9] = {
        1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
        2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
        2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            local.m[column * 4 + row] = rotation[column * 3 + row] * scale[column];
        }
    }
    for (int i = 0; i < 3; ++i) local.m[12 + i] = translation[i];
    return local;
}

Transform localTransform(const tinygltf::Node& node) {
    Transform local;
    if (node.matrix.size() == 16) {
        for (int i = 0; i < 16; ++i) local.m[i] = node.matrix[std::size_t(i)];
        return local;
    }
    double translation[3] = {0, 0, 0}, quaternion[4] = {0, 0, 0, 1}, scale[3] = {1, 1, 1};
    if (node.translation.size() == 3) {
        for (int i = 0; i < 3; ++i) translation[i] = node.translation[std::size_t(i)];
    }
    if (node.rotation.size() == 4) {
        for (int i = 0; i < 4; ++i) quaternion[i] = node.rotation[std::size_t(i)];
    }
    if (node.scale.size() == 3) {
        for (int i = 0; i < 3; ++i) scale[i] = node.scale[std::size_t(i)];
    }
    return composedTransform(translation, quaternion, scale);
}

// A number of the file as a float; one beyond a float's range becomes an infinity, which the
// checks refuse, rather than a conversion C++ leaves undefined.
float narrow(double value) {
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? infinity : -infinity;
    return static_cast<float>(value);
}

// The transform in the program's terms. Mirroring z on both sides (S L S, S = diag(1, 1, -1))
// turns glTF's right-handed frame into the program's; the program's row vectors take the
// transpose, whose element (r, c), at 4r + c, is element (c, r) of S L S, which glTF stores at
// 4r + c too. So each value keeps its place, its sign turned where exactly one of its row and
// column is z. A zero turned stays +0, so that an identity stays one bit for bit.
Mat4 programTransform(const Transform& local) {
    Mat4 out;
    for (int i = 0; i < 16; ++i) {
        const bool turned = (i / 4 == 2) != (i % 4 == 2);
        out.m[i] = narrow(turned ? -local.m[i] : local.m[i]) + 0.0f;
    }
    return out;
}

ModelSampler::Wrap wrapOf(int mode) {
    switch (mode) {
        case TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE:
            return ModelSampler::Wrap::clampToEdge;
        case TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT:
            return ModelSampler::Wrap::mirroredRepeat;
    }
    return ModelSampler::Wrap::repeat;
}

// The file's minification filter; none, or one glTF does not name, is the default.
ModelSampler::Minify minifyOf(int filter) {
    using Minify = ModelSampler::Minify;
    switch (filter) {
        case TINYGLTF_TEXTURE_FILTER_NEAREST:
            return Minify::nearest;
        case TINYGLTF_TEXTURE_FILTER_LINEAR:
            return Minify::linear;
        case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST:
            return Minify::nearestMipmapNearest;
        case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST:
            return Minify::linearMipmapNearest;
        case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR:
            return Minify::nearestMipmapLinear;
        default:
            return Minify::linearMipmapLinear;
    }
}

// A colour channel of the file as the model keeps it: linear, 0 to 65535. Integers are taken
// as the normalised values glTF says they are.
std::uint16_t colourChannel(const AccessorView& colours, std::size_t element, int c) {
    if (c >= colours.components) return 65535;
    float value = colours.component(element, c);
    if (colours.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && !colours.normalized)
        value /= 255.0f;
    if (colours.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT && !colours.normalized)
        value /= 65535.0f;
    // NaN goes to 0 with the clamp written this way round.
    value = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    return static_cast<std::uint16_t>(value * 65535.0f + 0.5f);
}

// One vertex's extras from the attributes the primitive has (null where it has none).
ModelVertexExtra extraOf(std::size_t element, const AccessorView* texcoords1,
                         const AccessorView* colours, const AccessorView* tangents) {
    ModelVertexExtra extra = plainVertexExtra;
    if (texcoords1 != nullptr) {
        extra.tu1 = texcoords1->component(element, 0);
        extra.tv1 = texcoords1->component(element, 1);
    }
    if (colours != nullptr) {
        for (int c = 0; c < 4; ++c) extra.colour[c] = colourChannel(*colours, element, c);
    }
    if (tangents != nullptr) {
        // Mirrored in z like a normal (S t); the mirror also turns cross(n, t) round, so the
        // bitangent's sign turns with it: w = -w.
        const double t[3] = {tangents->component(element, 0), tangents->component(element, 1),
                             tangents->component(element, 2)};
        const double w = tangents->component(element, 3);
        const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        // A tangent of no length or no number is left to be made (w 0).
        if (length > 0 && std::isfinite(length) && std::isfinite(w)) {
            extra.tangent[0] = float(t[0] / length);
            extra.tangent[1] = float(t[1] / length);
            extra.tangent[2] = float(-t[2] / length);
            extra.tangent[3] = w < 0 ? 1.0f : -1.0f;
        }
    }
    return extra;
}

constexpr const char* meshInstancing = "EXT_mesh_gpu_instancing";

// A member of an extension's object, when the extension is there and the member is a number.
bool extensionNumber(const tinygltf::ExtensionMap& extensions, const char* extension,
                     const char* member, double& value) {
    const auto found = extensions.find(extension);
    if (found == extensions.end() || !found->second.IsObject()) return false;
    const tinygltf::Value& number = found->second.Get(member);
    if (!number.IsNumber()) return false;
    value = number.GetNumberAsDouble();
    return true;
}

// An array member of two numbers, as KHR_texture_transform's offset and scale are written.
bool extensionPair(const tinygltf::ExtensionMap& extensions, const char* extension,
                   const char* member, double (&pair)[2]) {
    const auto found = extensions.find(extension);
    if (found == extensions.end() || !found->second.IsObject()) return false;
    const tinygltf::Value& array = found->second.Get(member);
    if (array.ArrayLen() != 2 || !array.Get(0).IsNumber() || !array.Get(1).IsNumber()) return false;
    pair[0] = array.Get(0).GetNumberAsDouble();
    pair[1] = array.Get(1).GetNumberAsDouble();
    return true;
}

constexpr const char* textureTransform = "KHR_texture_transform";

// The set of texture coordinates a texture reference reads: its own, or the one its transform
// names in its place. The vertices carry two sets; a reference to any other reads the first,
// so that the texture is still drawn.
template <typename Info>
int texcoordSetOf(const Info& info) {
    int set = info.texCoord;
    double override = 0;
    if (extensionNumber(info.extensions, textureTransform, "texCoord", override))
        set = override >= 0 && override <= 1 ? static_cast<int>(override) : 0;
    return set == 1 ? 1 : 0;
}

// KHR_texture_transform's offset, rotation and scale as the one matrix T R S, for coordinates
// as the file has them.
template <typename Info>
void coordinatesOf(const Info& info, ModelTextureRef& ref) {
    ref.texCoord = texcoordSetOf(info);
    double offset[2] = {0, 0}, scale[2] = {1, 1}, rotation = 0;
    extensionPair(info.extensions, textureTransform, "offset", offset);
    extensionPair(info.extensions, textureTransform, "scale", scale);
    extensionNumber(info.extensions, textureTransform, "rotation", rotation);
    const double c = std::cos(rotation), s = std::sin(rotation);
    const double rows[6] = {c * scale[0],  s * scale[1], offset[0],
                            -s * scale[0], c * scale[1], offset[1]};
    for (int i = 0; i < 6; ++i) ref.transform[i] = narrow(rows[i]) + 0.0f;
}

AlphaMode alphaModeOf(const std::string& mode) {
    if (mode == "MASK") return AlphaMode::mask;
    if (mode == "BLEND") return AlphaMode::blend;
    return AlphaMode::opaque;
}

class Conversion {
public:
    Conversion(const tinygltf::Model& gltf, const BufferBytes& buffers,
               std::vector<ModelImage>& decodedInJson,
               const std::unordered_map<int, LoadFailure>& leftOutInJson, ModelFolder& folder,
               ReadModel& read, LoadFailure& failure)
        : gltf(gltf),
          buffers(buffers),
          decodedInJson(decodedInJson),
          leftOutInJson(leftOutInJson),
          folder(folder),
          read(read),
          failure(failure) {}

    bool run() {
        if (!treeCountsFit(gltf.nodes.size(), gltf.meshes.size(), gltf.materials.size(), failure))
            return false;
        std::vector<int> roots;
        if (!rootsOf(roots)) return false;
        if (!decodePicturesAhead()) return false;
        if (!walk(roots)) return false;
        if (!readGltfSkins(gltf, buffers, nodeOf, meshWeighted, folder, read.model, failure))
            return false;
        readGltfAnimations(gltf, buffers, nodeOf, folder, read.model);
        readGltfCamerasAndLights(gltf, nodeOf, read.model);
        read.hasNormals = allHaveNormals;
        read.up = UpAxis::plusY;
        return true;
    }

private:
    const tinygltf::Model& gltf;
    const BufferBytes& buffers;
    // Pictures held in the JSON itself, decoded while it was parsed, by glTF image index.
    std::vector<ModelImage>& decodedInJson;
    // Those that did not decode, and why.
    const std::unordered_map<int, LoadFailure>& leftOutInJson;
    ModelFolder& folder;
    ReadModel& read;
    LoadFailure& failure;
    bool allHaveNormals = true;
    // Model image of each glTF image, once decoded, or one of these.
    static constexpr int notYet = -1;
    static constexpr int leftOut = -2;
    std::vector<int> imageOf;
    // The pictures in buffer views decoded together before the walk, and which of them each
    // glTF image is (SIZE_MAX for none).
    std::vector<PictureDecode> ahead;
    std::vector<std::size_t> aheadOf;
    // Model mesh of each glTF mesh, once made (-1 not yet): a mesh drawn by several nodes is
    // stored once.
    std::vector<int> meshOf;
    // Model material of each part key (see meshFor), once made.
    std::unordered_map<int, int> materialOf;
    // The indices the instances of every node drawn in instances draw so far.
    std::uint64_t drawnIndices = 0;
    // The model node each glTF node became (-1 for none), and whether each model mesh gives
    // every vertex joints and weights.
    GltfNodeMap nodeOf;
    std::vector<bool> meshWeighted;
    // The morph targets of the mesh being made, and whether its primitives so far all weigh
    // their vertices.
    std::size_t meshTargets = 0;
    bool primitivesWeighted = true;

    bool rootsOf(std::vector<int>& roots) {
        if (!gltf.scenes.empty()) {
            // The parser leaves a negative number where the file names no default scene; the first
            // scene is used then. Nodes outside the chosen scene are not read.
            const int scene = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
            if (std::size_t(scene) >= gltf.scenes.size()) {
                failure.set("the default scene is %d; the file has %zu", scene, gltf.scenes.size());
                return false;
            }
            roots = gltf.scenes[std::size_t(scene)].nodes;
            return true;
        }
        // Without scenes, every node that is no other node's child.
        std::vector<bool> isChild(gltf.nodes.size(), false);
        for (const tinygltf::Node& node : gltf.nodes) {
            for (const int child : node.children) {
                // A child number out of range is passed over here; walk refuses it when it gets
                // there.
                if (child >= 0 && std::size_t(child) < isChild.size())
                    isChild[std::size_t(child)] = true;
            }
        }
        for (std::size_t i = 0; i < gltf.nodes.size(); ++i) {
            if (!isChild[i]) roots.push_back(static_cast<int>(i));
        }
        return true;
    }

    // The node trees depth first without recursion, each node stored as it is reached, so
    // that a parent comes before its children; a node met twice (a cycle, or a node with two
    // parents) is refused, so the walk ends and costs no more than the file.
    bool walk(const std::vector<int>& roots) {
        std::vector<bool> visited(gltf.nodes.size(), false);
        nodeOf.assign(gltf.nodes.size(), -1);
        // The nodes an animation may move keep their parts beside their matrix.
        const bool moving = !gltf.animations.empty();
        // A glTF node to reach, and the model node of its parent (-1 for a root).
        std::vector<std::pair<int, int>> pending;
        for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
            pending.emplace_back(*root, -1);
        }
        while (!pending.empty()) {
            const auto [index, parent] = pending.back();
            pending.pop_back();
            if (index < 0 || std::size_t(index) >= gltf.nodes.size()) {
                failure.set("a scene or node names node %d; the file has %zu", index,
                            gltf.nodes.size());
                return false;
            }
            if (visited[std::size_t(index)]) {
                failure.set("node %d is reached twice: the nodes do not form trees", index);
                return false;
            }
            visited[std::size_t(index)] = true;
            const tinygltf::Node& node = gltf.nodes[std::size_t(index)];
            ModelNode made;
            made.local = programTransform(localTransform(node));
            made.parent = parent;
            if (moving && node.matrix.size() != 16) {
                made.hasTransformParts = true;
                made.transformParts = transformPartsOf(node);
            }
            if (node.mesh >= 0) {
                if (std::size_t(node.mesh) >= gltf.meshes.size()) {
                    failure.set("node %d names mesh %d; the file has %zu", index, node.mesh,
                                gltf.meshes.size());
                    return false;
                }
                if (!meshFor(node.mesh, made.mesh) || !instancesOf(index, node, made)) return false;
            }
            const int madeIndex = static_cast<int>(read.model.nodes.size());
            nodeOf[std::size_t(index)] = madeIndex;
            read.model.nodes.push_back(made);
            for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
                pending.emplace_back(*child, madeIndex);
            }
        }
        return true;
    }

    // The transforms of a node drawn in instances (EXT_mesh_gpu_instancing): its TRANSLATION,
    // ROTATION and SCALE accessors, any it lacks at the identity, one transform an element.
    // What the copies draw is held to the model's indices as if each were a mesh of its own,
    // so a file cannot ask for more copies than the model may draw.
    bool instancesOf(int index, const tinygltf::Node& node, ModelNode& made) {
        const auto found = node.extensions.find(meshInstancing);
        if (found == node.extensions.end()) return true;
        const tinygltf::Value& attributes = found->second.Get("attributes");
        if (!attributes.IsObject()) {
            failure.set("node %d: %s without attributes", index, meshInstancing);
            return false;
        }
        static const char* const names[3] = {"TRANSLATION", "ROTATION", "SCALE"};
        AccessorView views[3];
        bool present[3] = {false, false, false};
        std::size_t count = 0;
        for (int a = 0; a < 3; ++a) {
            const tinygltf::Value& accessor = attributes.Get(names[a]);
            if (!attributes.Has(names[a])) continue;
            if (!accessor.IsInt()) {
                failure.set("node %d: its instances' %s names no accessor", index, names[a]);
                return false;
            }
            if (!viewOf(gltf, buffers, accessor.GetNumberAsInt(), a == 1 ? 4 : 3, names[a], folder,
                        views[a], failure))
                return false;
            const AccessorView& view = views[a];
            // A rotation of whole numbers would be no unit quaternion.
            const bool integral = view.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT;
            if (view.components != (a == 1 ? 4 : 3) ||
                view.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT ||
                (a == 1 && integral && !view.normalized)) {
                failure.set("node %d: its instances' %s has a type it cannot have", index,
                            names[a]);
                return false;
            }
            if (count != 0 && view.count != count) {
                failure.set("node %d: its instances' attributes differ in their counts", index);
                return false;
            }
            count = view.count;
            present[a] = true;
        }
        if (count == 0) {
            failure.set("node %d: %s gives no instances", index, meshInstancing);
            return false;
        }
        std::uint64_t meshIndices = 0;
        const ModelMesh& mesh = read.model.meshes[std::size_t(made.mesh)];
        for (std::uint32_t p = mesh.firstPart; p < mesh.firstPart + mesh.partCount; ++p)
            meshIndices += read.model.parts[p].indexCount;
        drawnIndices += std::uint64_t{count} * meshIndices;
        if (read.model.instances.size() + count > importLimits::instances ||
            drawnIndices > importLimits::indices) {
            failure.set(
                "node %d draws %zu instances of a mesh of %llu indices; a model may have %llu "
                "instances and draw %llu indices",
                index, count, static_cast<unsigned long long>(meshIndices),
                static_cast<unsigned long long>(importLimits::instances),
                static_cast<unsigned long long>(importLimits::indices));
            return false;
        }
        if (!folder.take(std::uint64_t{count} * sizeof(Mat4), "its instances", failure))
            return false;
        made.firstInstance = static_cast<std::uint32_t>(read.model.instances.size());
        made.instanceCount = static_cast<std::uint32_t>(count);
        read.model.instances.reserve(read.model.instances.size() + count);
        for (std::size_t i = 0; i < count; ++i) {
            double translation[3] = {0, 0, 0}, quaternion[4] = {0, 0, 0, 1}, scale[3] = {1, 1, 1};
            for (int c = 0; c < 3; ++c) {
                if (present[0]) translation[c] = views[0].component(i, c);
                if (present[2]) scale[c] = views[2].component(i, c);
            }
            if (present[1]) {
                double length = 0;
                for (int c = 0; c < 4; ++c) {
                    quaternion[c] = views[1].component(i, c);
                    length += quaternion[c] * quaternion[c];
                }
                // Normalised integers come near a unit quaternion, not onto one.
                length = std::sqrt(length);
                if (length > 0 && std::isfinite(length)) {
                    for (double& q : quaternion) q /= length;
                }
            }
            read.model.instances.push_back(
                programTransform(composedTransform(translation, quaternion, scale)));
        }
        return true;
    }

    // The model mesh of glTF mesh index, made the first time a node draws it: its primitives'
    // triangles gathered into parts by material, and apart where a material's texture has no
    // coordinates (keyed -2 - material, as they draw without their textures).
    bool meshFor(int index, int& out) {
        if (meshOf.empty()) meshOf.assign(gltf.meshes.size(), -1);
        if (meshOf[std::size_t(index)] >= 0) {
            out = meshOf[std::size_t(index)];
            return true;
        }
        const tinygltf::Mesh& authored = gltf.meshes[std::size_t(index)];
        // Every primitive of a mesh has its targets, one weight each.
        meshTargets = authored.primitives.empty() ? 0 : authored.primitives[0].targets.size();
        for (const tinygltf::Primitive& primitive : authored.primitives) {
            if (primitive.targets.size() != meshTargets) {
                failure.set("mesh %d's primitives have %zu and %zu morph targets", index,
                            meshTargets, primitive.targets.size());
                return false;
            }
        }
        if (meshTargets > importLimits::morphTargets) {
            failure.set("mesh %d has %zu morph targets; a mesh may have %llu", index, meshTargets,
                        static_cast<unsigned long long>(importLimits::morphTargets));
            return false;
        }
        if (!authored.weights.empty() && authored.weights.size() != meshTargets) {
            failure.set("mesh %d has %zu weights for its %zu morph targets", index,
                        authored.weights.size(), meshTargets);
            return false;
        }
        primitivesWeighted = !authored.primitives.empty();
        PartAssembly assembly;
        for (const tinygltf::Primitive& primitive : authored.primitives) {
            if (!addPrimitive(primitive, assembly)) return false;
        }
        std::vector<int> materials;
        for (const int key : assembly.materials()) {
            int material = -1;
            if (!materialFor(key, material)) return false;
            materials.push_back(material);
        }
        ModelMesh mesh = assembly.appendParts(read.model, materials);
        mesh.morph.targetCount = static_cast<std::uint32_t>(meshTargets);
        mesh.morph.defaultWeights.assign(meshTargets, 0.0f);
        for (std::size_t t = 0; t < authored.weights.size(); ++t)
            mesh.morph.defaultWeights[t] = narrow(authored.weights[t]);
        read.model.meshes.push_back(mesh);
        meshWeighted.push_back(primitivesWeighted);
        out = meshOf[std::size_t(index)] = static_cast<int>(read.model.meshes.size() - 1);
        return true;
    }

    // The sets of texture coordinates the material's textures read, a bit each (1 the first,
    // 2 the second).
    int texcoordSetsOf(int material) const {
        if (material < 0 || std::size_t(material) >= gltf.materials.size()) return 0;
        const tinygltf::Material& authored = gltf.materials[std::size_t(material)];
        const tinygltf::PbrMetallicRoughness& pbr = authored.pbrMetallicRoughness;
        int sets = 0;
        auto use = [&sets](const auto& info) {
            if (info.index >= 0) sets |= 1 << texcoordSetOf(info);
        };
        use(pbr.baseColorTexture);
        use(pbr.metallicRoughnessTexture);
        use(authored.normalTexture);
        use(authored.occlusionTexture);
        use(authored.emissiveTexture);
        return sets;
    }

    // An attribute the primitive may have, its accessor's range checked; absent is no fault.
    bool optionalView(const tinygltf::Primitive& primitive, const char* name, int components,
                      AccessorView& view, bool& present) {
        const auto found = primitive.attributes.find(name);
        present = found != primitive.attributes.end();
        return !present ||
               viewOf(gltf, buffers, found->second, components, name, folder, view, failure);
    }

    // The model's extras made for the vertices so far, the first time a primitive has any,
    // and the new vertices' extras counted against the model's allowance.
    bool makeExtras(std::size_t newVertices) {
        ImportedModel& model = read.model;
        const std::uint64_t count =
            std::uint64_t{newVertices} + (model.extras.empty() ? model.vertices.size() : 0);
        if (!folder.take(count * sizeof(ModelVertexExtra), "its vertices' tangents and colours",
                         failure))
            return false;
        if (!model.extras.empty()) return true;
        try {
            model.extras.assign(model.vertices.size(), plainVertexExtra);
        } catch (const std::bad_alloc&) {
            failure.set("no storage for the extras of %zu vertices", model.vertices.size());
            return false;
        }
        return true;
    }

    bool addPrimitive(const tinygltf::Primitive& primitive, PartAssembly& assembly) {
        const int mode = primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : primitive.mode;
        if (mode < TINYGLTF_MODE_POINTS || mode > TINYGLTF_MODE_TRIANGLE_FAN) {
            failure.set("a primitive of mode %d; glTF's modes are 0 to 6", mode);
            return false;
        }
        const PrimitiveKind kind = mode == TINYGLTF_MODE_POINTS       ? PrimitiveKind::points
                                   : mode <= TINYGLTF_MODE_LINE_STRIP ? PrimitiveKind::lines
                                                                      : PrimitiveKind::triangles;
        const auto position = primitive.attributes.find("POSITION");
        if (position == primitive.attributes.end()) {
            failure.set("a primitive without positions");
            return false;
        }
        AccessorView positions, normals, texcoords, indices;
        if (!viewOf(gltf, buffers, position->second, 3, "POSITION", folder, positions, failure))
            return false;
        const auto normal = primitive.attributes.find("NORMAL");
        const bool hasNormals = normal != primitive.attributes.end();
        if (hasNormals &&
            !viewOf(gltf, buffers, normal->second, 3, "NORMAL", folder, normals, failure))
            return false;
        // Lines and points have no faces to make normals from: without the file's they are
        // drawn in their colour alone.
        if (!hasNormals && kind == PrimitiveKind::triangles) allHaveNormals = false;
        // The first set is kept whether a texture reads it or not, for the mesh text the
        // converter writes.
        AccessorView texcoords1, colours, tangents;
        bool hasTexcoords = false, hasTexcoords1 = false, hasColours = false, hasTangents = false;
        if (!optionalView(primitive, "TEXCOORD_0", 2, texcoords, hasTexcoords) ||
            !optionalView(primitive, "TEXCOORD_1", 2, texcoords1, hasTexcoords1) ||
            !optionalView(primitive, "COLOR_0", 3, colours, hasColours) ||
            !optionalView(primitive, "TANGENT", 4, tangents, hasTangents))
            return false;
        if ((hasNormals && normals.count != positions.count) ||
            (hasTexcoords && texcoords.count != positions.count) ||
            (hasTexcoords1 && texcoords1.count != positions.count) ||
            (hasColours && colours.count != positions.count) ||
            (hasTangents && tangents.count != positions.count)) {
            failure.set("a primitive's attributes differ in their counts");
            return false;
        }
        if (hasColours && colours.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT &&
            colours.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
            colours.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            failure.set("COLOR_0 of component type %d; it is a float, byte or short",
                        colours.componentType);
            return false;
        }
        // Quantized tangents are normalized bytes or shorts (KHR_mesh_quantization).
        const bool tangentType =
            tangents.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
            (tangents.normalized && (tangents.componentType == TINYGLTF_COMPONENT_TYPE_BYTE ||
                                     tangents.componentType == TINYGLTF_COMPONENT_TYPE_SHORT));
        if (hasTangents && (tangents.components != 4 || !tangentType)) {
            failure.set(
                "TANGENT that is not four floats, normalized bytes or normalized shorts a vertex");
            return false;
        }
        // Tangents given without normals belong to normals that are not there: they are made
        // again with the normals the finishing steps make.
        if (!hasNormals) hasTangents = false;
        const bool indexed = primitive.indices >= 0;
        if (indexed &&
            !viewOf(gltf, buffers, primitive.indices, 0, "indices", folder, indices, failure))
            return false;
        const std::size_t cornerCount = indexed ? indices.count : positions.count;
        const bool withExtras =
            hasTexcoords1 || hasColours || hasTangents || !read.model.extras.empty();
        if (withExtras && !makeExtras(std::min(cornerCount, positions.count))) return false;
        read.model.extraKinds.secondTexCoords |= hasTexcoords1;
        read.model.extraKinds.colours |= hasColours;
        read.model.extraKinds.tangents |= hasTangents;
        VertexMotion motion;
        if (!motion.prepare(gltf, buffers, primitive, meshTargets, positions.count,
                            std::min(cornerCount, positions.count), folder, read.model, failure))
            return false;
        primitivesWeighted = primitivesWeighted && motion.weighted();

        // The model's vertex of each element used so far: a table where the primitive uses
        // much of its accessor, else a map, so that many primitives drawing a few triangles of
        // a large accessor cost no more than the triangles they draw.
        const bool sparseUse = cornerCount < positions.count / 4;
        std::vector<std::uint32_t> vertexTable;
        std::unordered_map<std::size_t, std::uint32_t> vertexMap;
        try {
            if (!sparseUse) vertexTable.assign(positions.count, UINT32_MAX);
        } catch (const std::bad_alloc&) {
            failure.set("no storage for %zu vertices", positions.count);
            return false;
        }
        auto known = [&](std::size_t element) -> std::uint32_t {
            if (!sparseUse) return vertexTable[element];
            const auto found = vertexMap.find(element);
            return found == vertexMap.end() ? UINT32_MAX : found->second;
        };
        auto remember = [&](std::size_t element, std::uint32_t vertex) {
            if (sparseUse) {
                vertexMap.emplace(element, vertex);
            } else {
                vertexTable[element] = vertex;
            }
        };
        auto vertexFor = [&](std::size_t corner, std::uint32_t& out) {
            const std::size_t element = indexed ? indices.index(corner) : corner;
            if (element >= positions.count) {
                failure.set("an index of %zu; the primitive has %zu vertices", element,
                            positions.count);
                return false;
            }
            if (const std::uint32_t vertex = known(element); vertex != UINT32_MAX) {
                out = vertex;
                return true;
            }
            if (read.model.vertices.size() >= importLimits::vertices) {
                failure.set("more than %llu vertices",
                            static_cast<unsigned long long>(importLimits::vertices));
                return false;
            }
            ModelVertex vertex{};
            // Left-handed from right-handed: z mirrored, once, in the mesh's own space.
            vertex.x = positions.component(element, 0);
            vertex.y = positions.component(element, 1);
            vertex.z = -positions.component(element, 2);
            if (hasNormals) {
                const double n[3] = {normals.component(element, 0), normals.component(element, 1),
                                     normals.component(element, 2)};
                const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                if (length > 0) {
                    vertex.nx = float(n[0] / length);
                    vertex.ny = float(n[1] / length);
                    vertex.nz = float(-n[2] / length);
                }
            }
            if (hasTexcoords) {
                // glTF counts v from the picture's top row, as the program does.
                vertex.tu = texcoords.component(element, 0);
                vertex.tv = texcoords.component(element, 1);
            }
            out = static_cast<std::uint32_t>(read.model.vertices.size());
            remember(element, out);
            read.model.vertices.push_back(vertex);
            if (withExtras) {
                read.model.extras.push_back(extraOf(element, hasTexcoords1 ? &texcoords1 : nullptr,
                                                    hasColours ? &colours : nullptr,
                                                    hasTangents ? &tangents : nullptr));
            }
            motion.append(element, read.model);
            return true;
        };

        const int have = (hasTexcoords ? 1 : 0) | (hasTexcoords1 ? 2 : 0);
        const bool allSets = (texcoordSetsOf(primitive.material) & ~have) == 0;
        const int key = allSets ? primitive.material : -2 - primitive.material;
        if (kind != PrimitiveKind::triangles)
            return addLinesOrPoints(mode, cornerCount, key, assembly, vertexFor);
        const std::size_t triangles = cornerCount < 3                   ? 0
                                      : mode == TINYGLTF_MODE_TRIANGLES ? cornerCount / 3
                                                                        : cornerCount - 2;
        if (read.model.indices.size() + assembly.indexCount() + 3 * std::uint64_t(triangles) >
            importLimits::indices) {
            failure.set("more than %llu triangles",
                        static_cast<unsigned long long>(importLimits::indices / 3));
            return false;
        }
        for (std::size_t t = 0; t < triangles; ++t) {
            // Ten million triangles take a second: the run's end is looked at as they go.
            if (t % 65536 == 0 && endRequest::wasAsked()) {
                failure.set("%s", endRequest::reason);
                return false;
            }
            std::size_t corner[3];
            if (mode == TINYGLTF_MODE_TRIANGLES) {
                corner[0] = 3 * t, corner[1] = 3 * t + 1, corner[2] = 3 * t + 2;
            } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
                // Every second triangle of a strip runs the other way round.
                corner[0] = t;
                corner[1] = t % 2 == 0 ? t + 1 : t + 2;
                corner[2] = t % 2 == 0 ? t + 2 : t + 1;
            } else {
                corner[0] = 0, corner[1] = t + 1, corner[2] = t + 2;
            }
            std::uint32_t a, b, c;
            if (!vertexFor(corner[0], a) || !vertexFor(corner[1], b) || !vertexFor(corner[2], c))
                return false;
            // The z mirror turns glTF's anticlockwise fronts clockwise again only with the
            // corners in reverse order; a node whose transform mirrors turns them back, which
            // its renderer undoes (see import/ImportedModel.h).
            assembly.add(key, a, c, b);
        }
        return true;
    }

    // A picture that cannot be had (no file, bytes that are no picture, a data: URI that does
    // not decode) leaves the textures that show it out, said in one line; the model is still
    // drawn. One too large for what the model may hold refuses the model, as before.
    bool leaveOut(int index, const LoadFailure& why, int& out) {
        LoadFailure line;
        line.set("%s; drawn without it", why.text());
        read.model.warnings.add(line);
        imageOf[std::size_t(index)] = leftOut;
        out = -1;
        return true;
    }

    // The pictures in buffer views that the materials' textures show, decoded together on a
    // few threads while none is yet taken: each then goes to the model where imageFor meets
    // it, in the order the file's nodes name them, so that what is charged, refused and left
    // out is what decoding them one after another gives. Those whose claimed sizes would pass
    // the allowance together are left to imageFor, as is every picture in a file of its own.
    bool decodePicturesAhead() {
        aheadOf.assign(gltf.images.size(), SIZE_MAX);
        std::vector<bool> shown(gltf.images.size(), false);
        const GltfDecoders decoders = buildDecoders();
        auto note = [&](int texture) {
            if (texture < 0 || std::size_t(texture) >= gltf.textures.size()) return;
            int source = -1;
            LoadFailure ignored;
            if (textureSource(gltf.textures[std::size_t(texture)], texture, decoders, source,
                              ignored) &&
                source >= 0 && std::size_t(source) < shown.size())
                shown[std::size_t(source)] = true;
        };
        for (const tinygltf::Material& material : gltf.materials) {
            note(material.pbrMetallicRoughness.baseColorTexture.index);
            note(material.pbrMetallicRoughness.metallicRoughnessTexture.index);
            note(material.normalTexture.index);
            note(material.occlusionTexture.index);
            note(material.emissiveTexture.index);
        }
        std::uint64_t claimed = 0;
        for (std::size_t i = 0; i < gltf.images.size(); ++i) {
            const tinygltf::Image& image = gltf.images[i];
            if (!shown[i] || image.bufferView < 0 || leftOutInJson.count(int(i)) != 0 ||
                std::size_t(image.bufferView) >= gltf.bufferViews.size())
                continue;
            const tinygltf::BufferView& view = gltf.bufferViews[std::size_t(image.bufferView)];
            if (view.buffer < 0 || std::size_t(view.buffer) >= gltf.buffers.size()) continue;
            const std::vector<unsigned char>& data = gltf.buffers[std::size_t(view.buffer)].data;
            if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
                continue;
            const unsigned char* bytes = data.data() + view.byteOffset;
            int width = 0, height = 0;
            if (!pictureSizeOf(bytes, view.byteLength, width, height) || width <= 0 || height <= 0)
                continue;
            const std::uint64_t cost =
                pictureCostWithDecoder(std::uint64_t(width) * std::uint64_t(height) * 4);
            if (cost > folder.allowanceLeft() - claimed) continue;
            claimed += cost;
            aheadOf[i] = ahead.size();
            PictureDecode& picture = ahead.emplace_back();
            picture.bytes = bytes;
            picture.size = view.byteLength;
        }
        if (ahead.size() < 2) {
            ahead.clear();
            aheadOf.assign(gltf.images.size(), SIZE_MAX);
            return true;
        }
        if (!decodePictures(ahead, folder.allowanceLeft())) {
            failure.set("%s", endRequest::reason);
            return false;
        }
        return true;
    }

    // The picture of glTF image index decoded ahead, where it decoded and what the model has
    // left covers it as it covered the decode; false for imageFor to decode it itself.
    bool takeAhead(int index, ModelImage& decoded) {
        if (aheadOf.empty() || aheadOf[std::size_t(index)] == SIZE_MAX) return false;
        PictureDecode& picture = ahead[aheadOf[std::size_t(index)]];
        aheadOf[std::size_t(index)] = SIZE_MAX;
        if (!picture.done || !picture.decoded ||
            pictureCostWithDecoder(picture.image.pixels.size()) > folder.allowanceLeft()) {
            picture.image = ModelImage{};
            return false;
        }
        decoded = std::move(picture.image);
        return true;
    }

    // A primitive's points, or its lines with strips and loops written out as separate lines,
    // counted against the model's indices before any is made.
    template <typename VertexFor>
    bool addLinesOrPoints(int mode, std::size_t cornerCount, int key, PartAssembly& assembly,
                          VertexFor& vertexFor) {
        const bool points = mode == TINYGLTF_MODE_POINTS;
        const std::size_t elements = points                            ? cornerCount
                                     : cornerCount < 2                 ? 0
                                     : mode == TINYGLTF_MODE_LINE      ? cornerCount / 2
                                     : mode == TINYGLTF_MODE_LINE_LOOP ? cornerCount
                                                                       : cornerCount - 1;
        const std::uint64_t corners = points ? 1 : 2;
        if (read.model.indices.size() + assembly.indexCount() + corners * std::uint64_t(elements) >
            importLimits::indices) {
            failure.set("more than %llu indices of points and lines",
                        static_cast<unsigned long long>(importLimits::indices));
            return false;
        }
        for (std::size_t e = 0; e < elements; ++e) {
            if (e % 65536 == 0 && endRequest::wasAsked()) {
                failure.set("%s", endRequest::reason);
                return false;
            }
            std::uint32_t a, b;
            if (points) {
                if (!vertexFor(e, a)) return false;
                assembly.addPoint(key, a);
                continue;
            }
            const std::size_t first = mode == TINYGLTF_MODE_LINE ? 2 * e : e;
            const std::size_t second = mode == TINYGLTF_MODE_LINE ? 2 * e + 1
                                       : e + 1 == cornerCount     ? 0
                                                                  : e + 1;
            if (!vertexFor(first, a) || !vertexFor(second, b)) return false;
            assembly.addLine(key, a, b);
        }
        return true;
    }

    // The picture of glTF image index, decoded once, as an index into the model's images; -1
    // where it is left out.
    bool imageFor(int index, int& out) {
        if (index < 0 || std::size_t(index) >= gltf.images.size()) {
            failure.set("a texture names image %d; the file has %zu", index, gltf.images.size());
            return false;
        }
        if (imageOf.empty()) imageOf.assign(gltf.images.size(), notYet);
        if (imageOf[std::size_t(index)] != notYet) {
            out = imageOf[std::size_t(index)] == leftOut ? -1 : imageOf[std::size_t(index)];
            return true;
        }
        const tinygltf::Image& image = gltf.images[std::size_t(index)];
        ModelImage decoded;
        LoadFailure why;
        bool tooLarge = false;
        if (const auto undecoded = leftOutInJson.find(index); undecoded != leftOutInJson.end()) {
            return leaveOut(index, undecoded->second, out);
        } else if (std::size_t(index) < decodedInJson.size() &&
                   !decodedInJson[std::size_t(index)].pixels.empty()) {
            decoded = std::move(decodedInJson[std::size_t(index)]);
        } else if (image.bufferView >= 0) {
            if (std::size_t(image.bufferView) >= gltf.bufferViews.size()) {
                failure.set("image %d names buffer view %d; the file has %zu", index,
                            image.bufferView, gltf.bufferViews.size());
                return false;
            }
            const tinygltf::BufferView& view = gltf.bufferViews[std::size_t(image.bufferView)];
            if (view.buffer < 0 || std::size_t(view.buffer) >= buffers.size()) {
                failure.set("buffer view %d names buffer %d; the file has %zu", image.bufferView,
                            view.buffer, buffers.size());
                return false;
            }
            const std::span<const unsigned char> data = buffers[std::size_t(view.buffer)];
            if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
                failure.set("image %d: buffer view %d runs past its buffer's %zu bytes", index,
                            image.bufferView, data.size());
                return false;
            }
            if (takeAhead(index, decoded)) {
                // Decoded before the walk, as this decode would have made it.
            } else if (!decodeImage(data.data() + view.byteOffset, view.byteLength, decoded, why,
                                    folder.allowanceLeft(), &tooLarge)) {
                LoadFailure named;
                named.set("image %d: %s", index, why.text());
                if (!tooLarge) return leaveOut(index, named, out);
                failure = named;
                return false;
            }
            if (!folder.takePicture(decoded.pixels.size(), "a picture", why)) {
                failure.set("image %d: %s", index, why.text());
                return false;
            }
        } else {
            std::vector<unsigned char> bytes;
            const std::string name = tinygltf::dlib::urldecode(image.uri);
            if (!notDataUri(name, why)) {
                LoadFailure named;
                named.set("image %d: %s", index, why.text());
                return leaveOut(index, named, out);
            }
            if (!folder.readNamed(name, bytes, why, &tooLarge)) {
                if (!tooLarge) return leaveOut(index, why, out);
                failure = why;
                return false;
            }
            if (!decodeImage(bytes.data(), bytes.size(), decoded, why, folder.allowanceLeft(),
                             &tooLarge)) {
                LoadFailure named;
                named.set("%s: %s", name.c_str(), why.text());
                if (!tooLarge) return leaveOut(index, named, out);
                failure = named;
                return false;
            }
            if (!folder.takePicture(decoded.pixels.size(), "a picture", why)) {
                failure.set("%s: %s", name.c_str(), why.text());
                return false;
            }
        }
        read.model.images.push_back(std::move(decoded));
        out = imageOf[std::size_t(index)] = static_cast<int>(read.model.images.size() - 1);
        return true;
    }

    // A texture as material uses it: its picture, its set of coordinates with their transform,
    // and its sampler.
    template <typename Info>
    bool textureRef(int material, const Info& info, ModelTextureRef& ref) {
        ref = ModelTextureRef{};
        const int texture = info.index;
        if (texture < 0) return true;
        if (std::size_t(texture) >= gltf.textures.size()) {
            failure.set("material %d names texture %d; the file has %zu", material, texture,
                        gltf.textures.size());
            return false;
        }
        const tinygltf::Texture& authored = gltf.textures[std::size_t(texture)];
        coordinatesOf(info, ref);
        if (authored.sampler >= 0) {
            if (std::size_t(authored.sampler) >= gltf.samplers.size()) {
                failure.set("texture %d names sampler %d; the file has %zu", texture,
                            authored.sampler, gltf.samplers.size());
                return false;
            }
            const tinygltf::Sampler& sampler = gltf.samplers[std::size_t(authored.sampler)];
            ref.sampler.wrapS = wrapOf(sampler.wrapS);
            ref.sampler.wrapT = wrapOf(sampler.wrapT);
            ref.sampler.nearestMagnify = sampler.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST;
            ref.sampler.minify = minifyOf(sampler.minFilter);
        }
        // A texture without a source this build reads, or whose picture is left out, is drawn
        // as if it were not there.
        int source = -1;
        if (!textureSource(authored, texture, buildDecoders(), source, failure)) return false;
        if (source < 0) return true;
        if (!imageFor(source, ref.image)) return false;
        if (ref.image < 0) ref = ModelTextureRef{};
        return true;
    }

    // The model material of a part key, made the first time a part is drawn with it.
    bool materialFor(int key, int& out) {
        const auto known = materialOf.find(key);
        if (known != materialOf.end()) {
            out = known->second;
            return true;
        }
        const bool withoutTexcoords = key <= -2;
        const int material = withoutTexcoords ? -2 - key : key;
        if (material < 0) {
            out = -1;
            return true;
        }
        if (std::size_t(material) >= gltf.materials.size()) {
            failure.set("a primitive names material %d; the file has %zu", material,
                        gltf.materials.size());
            return false;
        }
        const tinygltf::Material& authored = gltf.materials[std::size_t(material)];
        const tinygltf::PbrMetallicRoughness& pbr = authored.pbrMetallicRoughness;
        ModelMaterial made;
        if (pbr.baseColorFactor.size() == 4) {
            for (int i = 0; i < 4; ++i)
                made.baseColor[i] = narrow(pbr.baseColorFactor[std::size_t(i)]);
        }
        made.metallic = narrow(pbr.metallicFactor);
        made.roughness = narrow(pbr.roughnessFactor);
        made.normalScale = narrow(authored.normalTexture.scale);
        made.occlusionStrength = narrow(authored.occlusionTexture.strength);
        double strength = 1;
        extensionNumber(authored.extensions, "KHR_materials_emissive_strength", "emissiveStrength",
                        strength);
        if (authored.emissiveFactor.size() == 3) {
            for (int i = 0; i < 3; ++i)
                made.emissive[i] = narrow(authored.emissiveFactor[std::size_t(i)] * strength);
        }
        made.unlit = authored.extensions.count("KHR_materials_unlit") != 0;
        made.alphaMode = alphaModeOf(authored.alphaMode);
        made.alphaCutoff = narrow(authored.alphaCutoff);
        made.doubleSided = authored.doubleSided;
        // Vertices without the coordinates the textures need draw in the factors alone.
        if (!withoutTexcoords &&
            (!textureRef(material, pbr.baseColorTexture, made.baseColorTexture) ||
             !textureRef(material, pbr.metallicRoughnessTexture, made.metallicRoughnessTexture) ||
             !textureRef(material, authored.normalTexture, made.normalTexture) ||
             !textureRef(material, authored.occlusionTexture, made.occlusionTexture) ||
             !textureRef(material, authored.emissiveTexture, made.emissiveTexture))) {
            return false;
        }
        out = static_cast<int>(read.model.materials.size());
        read.model.materials.push_back(made);
        materialOf.emplace(key, out);
        return true;
    }
};

}  // namespace

bool parseGltf(const unsigned char* bytes, std::size_t size, ModelFolder& folder, ReadModel& read,
               LoadFailure& failure) {
    read = ReadModel{};
    if (size > importLimits::fileBytes) {
        failure.set("%zu bytes, more than a model may have", size);
        return false;
    }
    const bool binary = size >= 4 && std::memcmp(bytes, "glTF", 4) == 0;
    // What is neither a GLB nor JSON is said at once, with what it begins with instead.
    if (!binary && !startsAsGltfJson(bytes, size, failure)) return false;
    JsonCost cost;
    // What the library copies of the file: the binary chunk into its buffer, or the header and
    // JSON where the chunk is lent instead.
    std::uint64_t copied = 0;
    const unsigned char* json = bytes;
    std::size_t jsonSize = size;
    if (binary) {
        if (!checkGlbLayout(bytes, size, failure)) return false;
        json = bytes + 20;
        jsonSize = littleEndian32(bytes + 12);
        LoadFailure why;
        if (std::memcmp(bytes + 16, "JSON", 4) != 0 || !startsAsGltfJson(json, jsonSize, why)) {
            failure.set("a GLB whose first chunk is not its JSON");
            return false;
        }
        copied = littleEndian32(bytes + 8) - 20 - jsonSize;
    }
    if (!scanJson(json, jsonSize, cost, failure)) return false;
    // Any GLB but a compressed one is read from its binary chunk where it lies, which is held
    // as long as the copy was, and the stand-in the library parses instead.
    const bool compressed = namesCompression(json, jsonSize);
    LentChunk lent;
    if (binary && !compressed && lendBinaryChunk(bytes, size, lent))
        copied = lent.chunk.size() + lent.standInSize;
    if (!folder.take(cost.total() + copied, "parsing its JSON", failure)) return false;
    // Its shape and the extensions it requires, in the program's words, before the library
    // reads a buffer or names one of its own checks.
    if (!precheckGltfJson(json, jsonSize, failure)) return false;
    // Compressed files are first made readable to the parser (see import/CompressedGltf.h),
    // their buffers copied by it; any other GLB's binary chunk is used where it lies.
    PreparedGltf prepared;
    std::vector<unsigned char> standIn;
    if (!lent.chunk.empty()) {
        try {
            standInFor(bytes, lent, standIn);
        } catch (const std::bad_alloc&) {
            failure.set("no storage for its JSON's %zu bytes", jsonSize);
            return false;
        }
        bytes = standIn.data();
        size = standIn.size();
    }
    if (compressed) {
        if (!prepareCompressedGltf(bytes, size, cost.tree(), folder, prepared, failure))
            return false;
        if (!prepared.bytes.empty()) {
            bytes = prepared.bytes.data();
            size = prepared.bytes.size();
        }
    }

    ReadContext context{folder, {}, false, {}, {}};
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks(
        {&fileExists, &expandFilePath, &readWholeFile, &writeWholeFile, &context});
    loader.SetImageLoader(&loadImageData, &context);
    tinygltf::Model gltf;
    std::string errors, warnings;
    const unsigned int length = static_cast<unsigned int>(size);
    const bool loaded =
        binary ? loader.LoadBinaryFromMemory(&gltf, &errors, &warnings, bytes, length, "")
               : loader.LoadASCIIFromString(&gltf, &errors, &warnings,
                                            reinterpret_cast<const char*>(bytes), length, "");
    if (context.failed) {
        failure = context.failure;
        return false;
    }
    // What the checks before it did not catch, in the library's own words after ours.
    if (!loaded) {
        failure.set("the glTF parser refused it: %s",
                    errors.empty() ? "it gave no reason" : firstLine(errors).c_str());
        return false;
    }
    for (std::size_t i = 0; i < gltf.buffers.size(); ++i) {
        const std::string& uri = gltf.buffers[i].uri;
        if (uri.compare(0, 5, "data:") == 0 && refusedMediaType(mediaTypeOf(uri))) {
            failure.set("buffer %zu: a data: URI of type \"%s\", which a buffer cannot have", i,
                        mediaTypeOf(uri).c_str());
            return false;
        }
    }
    if (!decodeCompressedGltf(gltf, prepared.held, buildDecoders(), folder, failure)) return false;
    standIn = {};
    BufferBytes buffers(gltf.buffers.size());
    for (std::size_t i = 0; i < buffers.size(); ++i) buffers[i] = gltf.buffers[i].data;
    if (!lent.chunk.empty() && !buffers.empty()) buffers[0] = lent.chunk;
    return Conversion(gltf, buffers, context.decodedInJson, context.leftOutInJson, folder, read,
                      failure)
        .run();
}

bool readGltf(const char* path, ReadModel& read, LoadFailure& failure) {
    ModelFolder folder;
    FileBytes bytes;
    if (!folder.openFor(path, failure) ||
        !readWholeFile(path, importLimits::fileBytes, bytes, failure))
        return false;
    if (!parseGltf(bytes.data(), bytes.size(), folder, read, failure)) return false;
    read.model.namedFiles = folder.namedFiles();
    return true;
}
