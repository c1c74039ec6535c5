// Uploading a model, drawing its tree of nodes a part at a time, and releasing it.
#include "scene/Model.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "import/ModelTree.h"
#include "math/MatrixBuilders.h"
#include "platform/LoadFailure.h"
#include "scene/LightShader.h"
#include "scene/MaterialBinding.h"
#include "scene/OverlayShader.h"
#include "scene/PbrBinding.h"
#include "scene/PbrShader.h"

using namespace glc;

namespace {

// How the shader's three inputs sit in one interleaved vertex.
struct VertexAttribute {
    GLuint index;
    GLint components;
    std::size_t offset;
};

constexpr VertexAttribute vertexLayout[] = {
    {0, 3, offsetof(ModelVertex, x)},   // inputPosition
    {1, 2, offsetof(ModelVertex, tu)},  // inputTexCoord
    {2, 3, offsetof(ModelVertex, nx)},  // inputNormal
};
constexpr GLsizei vertexStride = sizeof(ModelVertex);

// The extras' inputs, each enabled only where the model's extras hold it.
struct ExtraAttribute {
    GLuint index;
    GLint components;
    GLenum type;
    GLboolean normalized;
    std::size_t offset;
    bool VertexExtraKinds::*kind;
};
constexpr ExtraAttribute extraLayout[] = {
    {3, 4, GL_FLOAT, GL_FALSE, offsetof(ModelVertexExtra, tangent), &VertexExtraKinds::tangents},
    {4, 2, GL_FLOAT, GL_FALSE, offsetof(ModelVertexExtra, tu1), &VertexExtraKinds::secondTexCoords},
    // Colours of 0 to 65535 read as 0 to 1.
    {5, 4, GL_UNSIGNED_SHORT, GL_TRUE, offsetof(ModelVertexExtra, colour),
     &VertexExtraKinds::colours},
};
constexpr GLsizei extraStride = sizeof(ModelVertexExtra);

// A copy's transform takes four inputs, a row of the matrix each, read once an instance.
constexpr GLuint instanceInputs = 4;
constexpr GLsizei instanceStride = sizeof(Mat4);

GLenum modeOf(PrimitiveKind kind) {
    switch (kind) {
        case PrimitiveKind::lines:
            return GL_LINES;
        case PrimitiveKind::points:
            return GL_POINTS;
        default:
            return GL_TRIANGLES;
    }
}

const void* indexOffset(GLuint firstIndex) {
    return reinterpret_cast<const void*>(static_cast<std::size_t>(firstIndex) * sizeof(GLuint));
}

// The middle of the box about a part's corners, where a blended part is sorted from.
Vec3 partCentre(const ImportedModel& source, const ModelPart& part) {
    const std::uint64_t end = std::uint64_t{part.firstIndex} + part.indexCount;
    if (part.indexCount == 0 || end > source.indices.size()) return {0.0f, 0.0f, 0.0f};
    const ModelVertex& first = source.vertices[source.indices[part.firstIndex]];
    float low[3] = {first.x, first.y, first.z};
    float high[3] = {first.x, first.y, first.z};
    for (std::uint64_t i = part.firstIndex; i < end; ++i) {
        const ModelVertex& v = source.vertices[source.indices[i]];
        const float p[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], p[a]);
            high[a] = std::max(high[a], p[a]);
        }
    }
    return {(low[0] + high[0]) * 0.5f, (low[1] + high[1]) * 0.5f, (low[2] + high[2]) * 0.5f};
}

// A reader leaves the coordinates a file lacks at one value for every corner, which would
// paint a part in the one colour of a picture's corner: such a part takes no picture.
bool hasTexCoords(const ImportedModel& source, const ModelPart& part) {
    const std::uint64_t end = std::uint64_t{part.firstIndex} + part.indexCount;
    if (part.indexCount == 0 || end > source.indices.size()) return false;
    const ModelVertex& first = source.vertices[source.indices[part.firstIndex]];
    for (std::uint64_t i = part.firstIndex + 1; i < end; ++i) {
        const ModelVertex& v = source.vertices[source.indices[i]];
        if (v.tu != first.tu || v.tv != first.tv) return true;
    }
    return false;
}

}  // namespace

Model::Model(const GlDevice& glDevice) : device(glDevice) {}

std::unique_ptr<Model> Model::upload(const GlDevice& device, ImportedModel& source,
                                     LoadFailure& failure, bool* pictureFailed,
                                     ModelShading shading, AnimationPlayer* posed) {
    std::unique_ptr<Model> model(new (std::nothrow) Model(device));
    if (!model) {
        failure.set("no memory for the model");
        return nullptr;
    }
    const std::size_t vertexCount = source.vertices.size();
    try {
        model->vFromBottom = source.vFromBottom;
        model->shading = shading;
        model->takeParts(source);
        if (posed != nullptr || hasMotion(source)) {
            model->animated = true;
            if (posed != nullptr) {
                model->player = std::move(*posed);
            } else {
                model->player.take(source);
            }
            model->player.poseAt(0.0);
            // The written pair has no inputs for joints or targets.
            if (shading == ModelShading::viewer)
                model->motion = ModelDeformation::motionOf(source, model->player);
        }
        model->takeNodes(source);
        model->takeLightsAndCameras(source);
        model->uploadVertices(source.vertices.data(), source.vertices.size());
        if (shading == ModelShading::viewer) {
            model->uploadExtras(source);
            model->uploadInstances();
        }
        if (model->motion.skins || model->motion.morphs) {
            model->deformation = std::make_unique<ModelDeformation>();
            if (!model->deformation->upload(device, source, model->player, model->motion, failure))
                return nullptr;
        }
        // The driver holds its own copy now; ours would only double the mesh's memory.
        source.vertices = VertexList{};
        source.extras = VertexExtraList{};
        model->uploadIndices(source.indices.data(), source.indices.size());
        source.indices = IndexList{};
        const bool textured = shading == ModelShading::viewer
                                  ? model->uploadShadedTextures(source, failure, pictureFailed)
                                  : model->uploadTextures(source, failure, pictureFailed);
        if (!textured) return nullptr;
    } catch (const std::bad_alloc&) {
        failure.set("no memory for the GL copy of its %zu vertices", vertexCount);
        return nullptr;
    }
    return model;
}

void Model::takeParts(const ImportedModel& source) {
    materials.reserve(source.materials.size() + 1);
    for (const ModelMaterial& material : source.materials) materials.push_back({material});
    // Parts without a material of their own share the default one, made only when needed.
    std::size_t defaultMaterial = SIZE_MAX;
    parts.reserve(source.parts.size());
    for (const ModelPart& part : source.parts) {
        std::size_t material = static_cast<std::size_t>(part.material);
        if (part.material < 0) {
            if (defaultMaterial == SIZE_MAX) {
                defaultMaterial = materials.size();
                materials.push_back({});
            }
            material = defaultMaterial;
        }
        const bool blended = shading == ModelShading::viewer &&
                             materials[material].description.alphaMode == AlphaMode::blend;
        parts.push_back({
            .firstIndex = part.firstIndex,
            .indexCount = static_cast<GLsizei>(part.indexCount),
            .mode = modeOf(part.primitive),
            .material = material,
            .texture = 0,  // set once the pictures are textures
            .hasTexCoords = hasTexCoords(source, part),
            .maps = {SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX},
            .samplers = {SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX},
            .blended = blended,
            .centre = blended ? partCentre(source, part) : Vec3{0.0f, 0.0f, 0.0f},
        });
    }
    indexCount = static_cast<int>(source.indices.size());
}

void Model::takeNodes(const ImportedModel& source) {
    restWorlds = worldTransforms(source);
    const std::vector<Mat4>& world = animated ? player.nodeWorlds() : restWorlds;
    nodes.reserve(source.nodes.size());
    for (std::size_t i = 0; i < source.nodes.size(); ++i) {
        const ModelNode& node = source.nodes[i];
        if (node.mesh < 0) continue;
        const ModelMesh& mesh = source.meshes[std::size_t(node.mesh)];
        // A skinned node's joints place its vertices in the model: its own place is unused.
        const bool skinned =
            motion.skins && node.skin >= 0 && std::size_t(node.skin) < player.skinCount();
        const Mat4 placed = skinned ? identity() : world[i];
        Node made{
            .world = placed,
            .identity = isIdentity(placed),
            .mirrors = mirrors(placed),
            .firstPart = mesh.firstPart,
            .partCount = mesh.partCount,
            .firstInstance = 0,
            .instanceCount = 0,
            .source = i,
            .skin = skinned ? node.skin : -1,
            .mesh = motion.morphs && mesh.morph.targetCount != 0 ? node.mesh : -1,
        };
        if (node.instanceCount == 0) {
            nodes.push_back(made);
            continue;
        }
        // One front face for each instanced draw: the copies that keep their turn, then the
        // ones that mirror it.
        for (const bool mirrored : {false, true}) {
            made.firstInstance = instances.size();
            for (std::uint32_t k = 0; k < node.instanceCount; ++k) {
                const Mat4& instance = source.instances[node.firstInstance + k];
                if (mirrors(multiply(instance, placed)) == mirrored) instances.push_back(instance);
            }
            made.instanceCount = instances.size() - made.firstInstance;
            made.mirrors = mirrored;
            if (made.instanceCount != 0) nodes.push_back(made);
        }
    }
}

// Only those on a node of the model: one on no node would stand nowhere.
void Model::takeLightsAndCameras(ImportedModel& source) {
    const auto onNode = [&](int node) {
        return node >= 0 && std::size_t(node) < source.nodes.size();
    };
    for (ModelLight& light : source.lights) {
        if (onNode(light.node)) lights.push_back(light);
    }
    for (ModelCamera& camera : source.cameras) {
        if (onNode(camera.node)) cameras.push_back(std::move(camera));
    }
    source.lights.clear();
    source.cameras.clear();
}

// The copies' transforms go up once, their inputs advancing an instance at a time; each node
// drawn in instances points them at its own (pointInstancesAt).
void Model::uploadInstances() {
    if (instances.empty()) return;
    const GlEntryPoints& gl = device.gl();
    instanceBuffer = makeGlObject<glKind::Buffer>(gl);
    gl.glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.get());
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size()) * instanceStride,
                    instances.data(), GL_STATIC_DRAW);
    for (GLuint row = 0; row < instanceInputs; ++row) {
        gl.glEnableVertexAttribArray(pbrInstanceInput + row);
        gl.glVertexAttribDivisor(pbrInstanceInput + row, 1);
    }
    pointInstancesAt(0);
}

void Model::pointInstancesAt(std::size_t firstInstance) const {
    const GlEntryPoints& gl = device.gl();
    gl.glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.get());
    for (GLuint row = 0; row < instanceInputs; ++row) {
        const std::size_t offset = firstInstance * sizeof(Mat4) + row * 4 * sizeof(float);
        gl.glVertexAttribPointer(pbrInstanceInput + row, 4, GL_FLOAT, GL_FALSE, instanceStride,
                                 reinterpret_cast<const void*>(offset));
    }
}

void Model::uploadVertices(const ModelVertex* vertices, std::size_t count) {
    const GlEntryPoints& gl = device.gl();
    vertexArray = makeGlObject<glKind::VertexArray>(gl);
    gl.glBindVertexArray(vertexArray.get());

    vertexBuffer = makeGlObject<glKind::Buffer>(gl);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer.get());
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * vertexStride, vertices,
                    GL_STATIC_DRAW);

    for (const VertexAttribute& attribute : vertexLayout) {
        gl.glEnableVertexAttribArray(attribute.index);
    }
    for (const VertexAttribute& attribute : vertexLayout) {
        gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer.get());
        gl.glVertexAttribPointer(attribute.index, attribute.components, GL_FLOAT, GL_FALSE,
                                 vertexStride, reinterpret_cast<const void*>(attribute.offset));
    }
}

// Only a model whose extras hold something has their buffer, and only what they hold is an
// input; the shader is told which (PbrShader::uploadModel).
void Model::uploadExtras(const ImportedModel& source) {
    extraKinds = source.extraKinds;
    if (!extraKinds.any() || source.extras.size() != source.vertices.size()) {
        extraKinds = {};
        return;
    }
    const GlEntryPoints& gl = device.gl();
    extraBuffer = makeGlObject<glKind::Buffer>(gl);
    gl.glBindBuffer(GL_ARRAY_BUFFER, extraBuffer.get());
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(source.extras.size()) * extraStride,
                    source.extras.data(), GL_STATIC_DRAW);
    for (const ExtraAttribute& attribute : extraLayout) {
        if (!(extraKinds.*attribute.kind)) continue;
        gl.glEnableVertexAttribArray(attribute.index);
        gl.glVertexAttribPointer(attribute.index, attribute.components, attribute.type,
                                 attribute.normalized, extraStride,
                                 reinterpret_cast<const void*>(attribute.offset));
    }
}

void Model::uploadIndices(const std::uint32_t* indices, std::size_t count) {
    const GlEntryPoints& gl = device.gl();
    indexBuffer = makeGlObject<glKind::Buffer>(gl);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer.get());
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                    static_cast<GLsizeiptr>(count) * static_cast<GLsizeiptr>(sizeof(GLuint)),
                    indices, GL_STATIC_DRAW);
    // The vertex array stays bound: it holds the layout and the index buffer.
}

// Each picture a texture, its pixels released once GL has them; each part then samples its
// material's picture, or the white texel where it has none or cannot show one.
bool Model::uploadTextures(ImportedModel& source, LoadFailure& failure, bool* pictureFailed) {
    std::vector<ModelSampler> samplers(source.images.size());
    for (const ModelMaterial& material : source.materials) {
        const int image = material.baseColorTexture.image;
        if (image >= 0 && std::size_t(image) < samplers.size())
            samplers[std::size_t(image)] = material.baseColorTexture.sampler;
    }
    textures.reserve(source.images.size() + 1);
    for (std::size_t i = 0; i < source.images.size(); ++i) {
        Texture texture;
        if (!Texture::upload(device, source.images[i], vFromBottom, samplers[i], texture,
                             failure)) {
            if (pictureFailed != nullptr) *pictureFailed = true;
            return false;
        }
        textures.push_back(std::move(texture));
    }
    source.images.clear();
    for (Part& part : parts) {
        const int image = materials[part.material].description.baseColorTexture.image;
        const bool pictured = image >= 0 && std::size_t(image) < textures.size();
        part.texture = pictured ? std::size_t(image) : whiteTexture();
    }
    return true;
}

// Each picture as its uses need it: sRGB where it is a colour (base colour, emission),
// as stored where it is a map of numbers, both where it is both; one no part uses goes up as
// stored, so that it is checked as every picture is. Each map's sampler is an object of its
// own, so a picture sampled two ways is sampled each way.
bool Model::uploadShadedTextures(ImportedModel& source, LoadFailure& failure, bool* pictureFailed) {
    const std::size_t imageCount = source.images.size();
    std::vector<bool> asColour(imageCount, false);
    std::vector<bool> asNumbers(imageCount, false);
    auto valid = [&](const ModelTextureRef& ref) {
        return ref.image >= 0 && std::size_t(ref.image) < imageCount;
    };
    for (const ModelMaterial& material : source.materials) {
        for (int unit = 0; unit < pbrUnit::count; ++unit) {
            const ModelTextureRef& ref = mapOf(material, unit);
            if (valid(ref))
                (pbrUnit::holdsColour(unit) ? asColour : asNumbers)[std::size_t(ref.image)] = true;
        }
    }
    std::vector<std::size_t> colourTexture(imageCount, SIZE_MAX);
    std::vector<std::size_t> numberTexture(imageCount, SIZE_MAX);
    textures.reserve(imageCount * 2 + 1);
    auto put = [&](ModelImage& image, Texture::Encoding encoding) {
        Texture texture;
        if (!Texture::upload(device, image, vFromBottom, ModelSampler{}, texture, failure,
                             encoding)) {
            if (pictureFailed != nullptr) *pictureFailed = true;
            return SIZE_MAX;
        }
        textures.push_back(std::move(texture));
        return textures.size() - 1;
    };
    for (std::size_t i = 0; i < imageCount; ++i) {
        ModelImage& image = source.images[i];
        if (asColour[i] && asNumbers[i]) {
            // The upload hands the pixels back, and the second texture needs them too.
            ModelImage copy = image;
            colourTexture[i] = put(copy, Texture::Encoding::srgb);
            if (colourTexture[i] == SIZE_MAX) return false;
        } else if (asColour[i]) {
            colourTexture[i] = put(image, Texture::Encoding::srgb);
            if (colourTexture[i] == SIZE_MAX) return false;
            continue;
        }
        numberTexture[i] = put(image, Texture::Encoding::asStored);
        if (numberTexture[i] == SIZE_MAX) return false;
    }
    source.images.clear();

    for (Part& part : parts) {
        const ModelMaterial& material = materials[part.material].description;
        // A part without coordinates of its own shows its factors alone.
        auto usable = [&](const ModelTextureRef& ref) {
            return valid(ref) &&
                   (ref.texCoord == 1 ? extraKinds.secondTexCoords : part.hasTexCoords);
        };
        const ModelTextureRef& base = material.baseColorTexture;
        if (usable(base)) {
            part.texture = colourTexture[std::size_t(base.image)];
            part.samplers[0] = samplerFor(base.sampler);
        } else {
            part.texture = whiteTexture();
        }
        for (int unit = pbrUnit::baseColor + 1; unit < pbrUnit::count; ++unit) {
            const ModelTextureRef& ref = mapOf(material, unit);
            if (!usable(ref)) continue;
            const std::size_t image = std::size_t(ref.image);
            part.maps[unit - 1] =
                pbrUnit::holdsColour(unit) ? colourTexture[image] : numberTexture[image];
            part.samplers[unit] = samplerFor(ref.sampler);
        }
    }
    return true;
}

std::size_t Model::samplerFor(const ModelSampler& sampler) {
    for (std::size_t i = 0; i < samplerKinds.size(); ++i) {
        if (samplerKinds[i] == sampler) return i;
    }
    const GlEntryPoints& gl = device.gl();
    GlSampler made = makeGlObject<glKind::Sampler>(gl);
    for (const SamplerParameter& parameter : samplerParametersOf(sampler).parameters)
        gl.glSamplerParameteri(made.get(), parameter.name, parameter.value);
    samplerKinds.push_back(sampler);
    samplers.push_back(std::move(made));
    return samplers.size() - 1;
}

std::size_t Model::whiteTexture() {
    if (white == SIZE_MAX) {
        white = textures.size();
        textures.push_back(Texture::white(device));
    }
    return white;
}

bool Model::replaceTexture(ModelImage& picture, LoadFailure& failure) {
    if (std::none_of(parts.begin(), parts.end(), [](const Part& p) { return p.hasTexCoords; })) {
        failure.set("the model has no texture coordinates to lay a picture on");
        return false;
    }
    Texture fresh;
    const Texture::Encoding encoding =
        shading == ModelShading::viewer ? Texture::Encoding::srgb : Texture::Encoding::asStored;
    if (!Texture::upload(device, picture, vFromBottom, ModelSampler{}, fresh, failure, encoding))
        return false;
    textures.push_back(std::move(fresh));
    for (Part& part : parts) {
        if (!part.hasTexCoords) continue;
        part.texture = textures.size() - 1;
        // Laid on the vertices' own coordinates, repeating, as on the written model.
        part.samplers[0] = SIZE_MAX;
    }
    releaseUnusedTextures();
    return true;
}

// The textures no part samples go, and the parts' indices follow the ones that stay.
void Model::releaseUnusedTextures() {
    std::vector<bool> used(textures.size(), false);
    for (const Part& part : parts) {
        used[part.texture] = true;
        for (const std::size_t map : part.maps)
            if (map != SIZE_MAX) used[map] = true;
    }
    std::vector<std::size_t> moved(textures.size(), SIZE_MAX);
    std::size_t kept = 0;
    for (std::size_t t = 0; t < textures.size(); ++t) {
        if (!used[t]) continue;
        moved[t] = kept;
        if (kept != t) textures[kept] = std::move(textures[t]);
        ++kept;
    }
    textures.resize(kept);
    for (Part& part : parts) {
        part.texture = moved[part.texture];
        for (std::size_t& map : part.maps)
            if (map != SIZE_MAX) map = moved[map];
    }
    white = white == SIZE_MAX ? SIZE_MAX : moved[white];
}

void Model::chooseAnimation(int which) {
    if (!animated) return;
    player.choose(which);
    placeNodes();
}

void Model::poseAt(double seconds) {
    if (!animated) return;
    player.poseAt(seconds);
    placeNodes();
}

// The pose's places, joints and weights where the frames will draw them. A node drawn in
// instances keeps the split of its copies made at the upload.
void Model::placeNodes() {
    const std::vector<Mat4>& worlds = player.nodeWorlds();
    for (Node& node : nodes) {
        if (node.skin >= 0 || node.source >= worlds.size()) continue;
        node.world = worlds[node.source];
        node.identity = isIdentity(node.world);
        if (node.instanceCount == 0) node.mirrors = mirrors(node.world);
    }
    if (deformation) deformation->update(player);
}

void Model::draw(const LightShader& shader, MaterialBinding& binding, const Mat4& turn) const {
    device.gl().glBindVertexArray(vertexArray.get());
    bool worldIsTurn = true;
    bool frontFlipped = false;
    for (const Node& node : nodes) {
        if (node.partCount == 0) continue;
        // The written pair has no input for a copy's place: each copy is a draw of its own.
        for (std::size_t copy = 0; copy < std::max<std::size_t>(node.instanceCount, 1); ++copy) {
            if (node.instanceCount != 0) {
                shader.uploadWorld(device, multiply(instances[node.firstInstance + copy],
                                                    multiply(node.world, turn)));
                worldIsTurn = false;
            } else if (!node.identity) {
                // One matrix a node a frame: the node's fixed place, then the model's turn.
                shader.uploadWorld(device, multiply(node.world, turn));
                worldIsTurn = false;
            } else if (!worldIsTurn) {
                shader.uploadWorld(device, turn);
                worldIsTurn = true;
            }
            if (node.mirrors != frontFlipped) {
                glFrontFace(node.mirrors ? GL_CCW : GL_CW);
                frontFlipped = node.mirrors;
            }
            for (std::size_t p = node.firstPart; p < node.firstPart + node.partCount; ++p) {
                const Part& part = parts[p];
                binding.bind(materials[part.material], textures[part.texture]);
                glDrawElements(part.mode, part.indexCount, GL_UNSIGNED_INT,
                               indexOffset(part.firstIndex));
            }
        }
    }
    if (frontFlipped) glFrontFace(GL_CW);
}

// The vertices as the model left them, each node at its place now (a skinned or morphed
// vertex at its rest).
void Model::drawEdges(const OverlayShader& shader, const Mat4& turn,
                      const Mat4& viewProjection) const {
    device.gl().glBindVertexArray(vertexArray.get());
    bool frontFlipped = false;
    for (const Node& node : nodes) {
        if (node.partCount == 0) continue;
        for (std::size_t copy = 0; copy < std::max<std::size_t>(node.instanceCount, 1); ++copy) {
            const Mat4 placed = multiply(node.world, turn);
            shader.uploadMatrix(multiply(
                node.instanceCount != 0 ? multiply(instances[node.firstInstance + copy], placed)
                                        : placed,
                viewProjection));
            if (node.mirrors != frontFlipped) {
                glFrontFace(node.mirrors ? GL_CCW : GL_CW);
                frontFlipped = node.mirrors;
            }
            for (std::size_t p = node.firstPart; p < node.firstPart + node.partCount; ++p) {
                const Part& part = parts[p];
                if (part.mode != GL_TRIANGLES) continue;
                glDrawElements(part.mode, part.indexCount, GL_UNSIGNED_INT,
                               indexOffset(part.firstIndex));
            }
        }
    }
    if (frontFlipped) glFrontFace(GL_CW);
}

std::size_t Model::triangleCount() const {
    std::size_t count = 0;
    for (const Node& node : nodes) {
        std::size_t perCopy = 0;
        for (std::size_t p = node.firstPart; p < node.firstPart + node.partCount; ++p) {
            if (parts[p].mode == GL_TRIANGLES) perCopy += std::size_t(parts[p].indexCount) / 3;
        }
        count += perCopy * std::max<std::size_t>(node.instanceCount, 1);
    }
    return count;
}

void Model::drawPart(const Part& part, PbrBinding& binding, std::size_t instanceCount) const {
    ShadedMaps maps;
    maps.textures[0] = part.texture == white ? 0 : textures[part.texture].get();
    for (int m = 0; m < 4; ++m) {
        if (part.maps[m] != SIZE_MAX) maps.textures[m + 1] = textures[part.maps[m]].get();
    }
    for (int unit = 0; unit < pbrUnit::count; ++unit) {
        if (part.samplers[unit] != SIZE_MAX && maps.textures[unit] != 0)
            maps.samplers[unit] = samplers[part.samplers[unit]].get();
    }
    binding.bind(materials[part.material], maps);
    binding.bindFaceless(part.mode != GL_TRIANGLES);
    if (instanceCount != 0) {
        device.gl().glDrawElementsInstanced(part.mode, part.indexCount, GL_UNSIGNED_INT,
                                            indexOffset(part.firstIndex),
                                            static_cast<GLsizei>(instanceCount));
        return;
    }
    glDrawElements(part.mode, part.indexCount, GL_UNSIGNED_INT, indexOffset(part.firstIndex));
}

void Model::drawShaded(const PbrShader& shader, PbrBinding& binding, const Mat4& turn,
                       const Mat4& view) const {
    device.gl().glBindVertexArray(vertexArray.get());
    shader.uploadModel(vFromBottom, extraKinds.colours, extraKinds.tangents);
    blendDraws.clear();
    bool frontFlipped = false;
    // Said at the first node, as the program keeps what the last frame left.
    int instanced = -1;
    auto place = [&](const Node& node) {
        const Mat4 world = node.identity ? turn : multiply(node.world, turn);
        shader.uploadWorld(world, view);
        if (node.mirrors != frontFlipped) {
            glFrontFace(node.mirrors ? GL_CCW : GL_CW);
            frontFlipped = node.mirrors;
        }
        const int wanted = node.instanceCount != 0 ? 1 : 0;
        if (wanted != instanced) {
            shader.uploadInstanced(wanted != 0);
            instanced = wanted;
        }
        if (node.instanceCount != 0) pointInstancesAt(node.firstInstance);
        if (motion.skins) {
            const std::size_t skin = std::size_t(node.skin);
            shader.uploadSkin(node.skin >= 0 ? deformation->firstJoint(skin) : 0,
                              node.skin >= 0 ? deformation->jointCount(skin) : 0);
        }
        if (motion.morphs) {
            const std::size_t mesh = std::size_t(node.mesh);
            shader.uploadMorph(node.mesh >= 0 ? deformation->firstWeight(mesh) : 0,
                               node.mesh >= 0 ? deformation->targetCount(mesh) : 0);
        }
        return world;
    };
    if (deformation) deformation->bind();
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const Node& node = nodes[n];
        if (node.partCount == 0) continue;
        const Mat4 world = place(node);
        const Mat4 placed = multiply(world, view);
        for (std::size_t p = node.firstPart; p < node.firstPart + node.partCount; ++p) {
            const Part& part = parts[p];
            if (part.blended) {
                const Vec3& c = part.centre;
                const float depth =
                    c.x * placed.m[2] + c.y * placed.m[6] + c.z * placed.m[10] + placed.m[14];
                blendDraws.push_back({depth, n, p});
                continue;
            }
            drawPart(part, binding, node.instanceCount);
        }
    }
    if (!blendDraws.empty()) {
        // Far to near: each one blends over everything behind it.
        std::stable_sort(blendDraws.begin(), blendDraws.end(),
                         [](const BlendDraw& a, const BlendDraw& b) { return a.depth > b.depth; });
        binding.beginBlending();
        std::size_t placedNode = SIZE_MAX;
        for (const BlendDraw& draw : blendDraws) {
            if (draw.node != placedNode) {
                place(nodes[draw.node]);
                placedNode = draw.node;
            }
            drawPart(parts[draw.part], binding, nodes[draw.node].instanceCount);
        }
        binding.endBlending();
    }
    if (frontFlipped) glFrontFace(GL_CW);
    if (deformation) deformation->unbind();
}

Model::~Model() {
    textures.clear();
    samplers.clear();
    // The enabled inputs are the vertex array's own state: a model that made none must
    // leave alone the array bound for another, and one that did disables its own.
    if (!vertexArray) return;
    const GlEntryPoints& gl = device.gl();
    gl.glBindVertexArray(vertexArray.get());
    for (const VertexAttribute& attribute : vertexLayout) {
        gl.glDisableVertexAttribArray(attribute.index);
    }
    for (const ExtraAttribute& attribute : extraLayout) {
        if (extraKinds.*attribute.kind) gl.glDisableVertexAttribArray(attribute.index);
    }
    if (deformation) deformation->disableInputs();
    if (instanceBuffer) {
        for (GLuint row = 0; row < instanceInputs; ++row) {
            gl.glVertexAttribDivisor(pbrInstanceInput + row, 0);
            gl.glDisableVertexAttribArray(pbrInstanceInput + row);
        }
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    deformation.reset();
    instanceBuffer.reset();
    extraBuffer.reset();
    vertexBuffer.reset();
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    indexBuffer.reset();
    gl.glBindVertexArray(0);
    vertexArray.reset();
}
