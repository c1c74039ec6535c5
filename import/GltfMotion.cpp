// glTF's animations, skins, cameras and lights into the model, in the program's convention.
#include "import/GltfMotion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <string>

#include "import/ImportLimits.h"
#include "import/ModelFolder.h"
#include "platform/LoadFailure.h"

#include "import/TinyGltf.h"

namespace {

// A number of the file as a float; one beyond a float's range becomes an infinity, which the
// checks refuse, rather than a conversion C++ leaves undefined.
float narrowed(double value) {
    // A NaN is passed on as a NaN, for a later test of finiteness to find.
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? infinity : -infinity;
    // Adding 0.0f turns a negative zero into a plain one and leaves other values alone; the same
    // is done wherever a sign is turned below.
    return static_cast<float>(value) + 0.0f;
}

bool fitsFloat(double value) {
    // Asked of the double before it is narrowed: 1e39 is finite as a double, yet narrowed would
    // make it an infinity.
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

// A quaternion made unit in place; false for one of no length or no number.
bool makeUnit(float* q) {
    // The squares are summed as doubles, since a component of 1e20 squares to 1e40, beyond a
    // float. For example (0, 0, 3, 4) has length 5 and becomes (0, 0, 0.6, 0.8).
    const double length = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] +
                                    double(q[2]) * q[2] + double(q[3]) * q[3]);
    // Written as a negation so that a NaN length, for which every comparison is false, is refused
    // as well. q is left as it was.
    if (!(length > 0) || !std::isfinite(length)) return false;
    for (int c = 0; c < 4; ++c) q[c] = static_cast<float>(q[c] / length) + 0.0f;
    return true;
}

// The file's text cut short where a line quotes it.
std::string quoted(const std::string& text) {
    // Works byte by byte, so a character of several UTF-8 bytes shows as several question marks. A
    // text of 24 bytes is quoted whole; one of 30 gives its first 24 and three dots.
    constexpr std::size_t longest = 24;
    std::string cut;
    for (const char c : text.substr(0, longest)) cut += c >= ' ' && c <= '~' ? c : '?';
    return text.size() > longest ? cut + "..." : cut;
}

using Path = AnimationChannel::Path;

// path is written only for a known name; on false it keeps what it held, and the caller passes the
// channel over.
bool pathOf(const std::string& name, Path& path) {
    if (name == "translation") {
        path = Path::translation;
    } else if (name == "rotation") {
        path = Path::rotation;
    } else if (name == "scale") {
        path = Path::scale;
    } else if (name == "weights") {
        path = Path::weights;
    } else {
        return false;
    }
    return true;
}

// One animation read: its samplers as its channels use them, renumbered in the order first
// used. A fault is said in fault, after "animation N left out: ".
class AnimationRead {
public:
    // Only references are kept, so everything passed in must outlive the reader. One reader serves
    // one animation: paths runs parallel to that animation's samplers and is never emptied.
    AnimationRead(const tinygltf::Model& gltf, const BufferBytes& buffers,
                  const GltfNodeMap& nodeOf, ModelFolder& folder, const ImportedModel& model,
                  std::uint64_t& keysSoFar)
        : gltf(gltf),
          buffers(buffers),
          nodeOf(nodeOf),
          folder(folder),
          model(model),
          keysSoFar(keysSoFar) {}

    // Walks the channels and reads a sampler when the first kept channel asks for it, so a sampler
    // no channel uses is neither read nor checked. The model's nodes and meshes must be in place
    // already, because weights take their width from the mesh. On false, made may be partly filled
    // and is to be dropped.
    bool read(const tinygltf::Animation& authored, ModelAnimation& made, LoadFailure& fault) {
        made.name = authored.name;
        // Maps each sampler of the file to its place in made.samplers, -1 until it is read.
        std::vector<int> samplerOf(authored.samplers.size(), -1);
        for (std::size_t c = 0; c < authored.channels.size(); ++c) {
            const tinygltf::AnimationChannel& channel = authored.channels[c];
            AnimationChannel out;
            // KHR_animation_pointer's channels, and any path glTF does not have, move nothing
            // here.
            if (!pathOf(channel.target_path, out.path)) continue;
            const int node = channel.target_node;
            if (node < 0 || std::size_t(node) >= gltf.nodes.size()) {
                fault.set("its channel %zu names node %d; the file has %zu", c, node,
                          gltf.nodes.size());
                return false;
            }
            const int sampler = channel.sampler;
            if (sampler < 0 || std::size_t(sampler) >= authored.samplers.size()) {
                fault.set("its channel %zu names sampler %d; it has %zu", c, sampler,
                          authored.samplers.size());
                return false;
            }
            out.node = nodeOf[std::size_t(node)];
            // A node that did not make it into the model has nothing to move, so its channel is
            // dropped without a fault. This comes before the sampler is read, which spares its
            // keys and storage.
            if (out.node < 0) continue;
            std::uint32_t width = out.path == Path::rotation ? 4 : 3;
            // Weights have one number per morph target, so the width comes from the mesh the node
            // draws. A width of 0 must stop here, since the sampler's values are later divided
            // into runs of width.
            if (out.path == Path::weights) {
                const int mesh = model.nodes[std::size_t(out.node)].mesh;
                width = mesh < 0 ? 0 : model.meshes[std::size_t(mesh)].morph.targetCount;
                if (width == 0) {
                    fault.set("its channel %zu sets the morph weights of node %d, which has none",
                              c, node);
                    return false;
                }
            }
            // A reference into samplerOf, so that setting it below records the sampler for later
            // channels.
            int& index = samplerOf[std::size_t(sampler)];
            if (index < 0) {
                AnimationSampler readSampler;
                if (!readSamplerOf(authored.samplers[std::size_t(sampler)], sampler, out.path,
                                   width, readSampler, fault))
                    return false;
                index = static_cast<int>(made.samplers.size());
                made.samplers.push_back(std::move(readSampler));
                paths.push_back(out.path);
            } else if (made.samplers[std::size_t(index)].width != width ||
                       (paths[std::size_t(index)] == Path::rotation) !=
                           (out.path == Path::rotation)) {
                fault.set("its sampler %d moves values of different kinds", sampler);
                return false;
            }
            out.sampler = index;
            // Counts the kept channels of earlier animations and of this one. Reaching the limit
            // drops this whole animation, not just the channels past it.
            if (channelsSoFar + made.channels.size() >= importLimits::channels) {
                fault.set("more than %llu channels in the model's animations",
                          static_cast<unsigned long long>(importLimits::channels));
                return false;
            }
            made.channels.push_back(out);
        }
        made.duration = 0.0f;
        // back() is sound because readSamplerOf refuses a sampler without keys, and times never go
        // down, so the last is the largest.
        for (const AnimationSampler& sampler : made.samplers)
            made.duration = std::max(made.duration, sampler.times.back());
        return true;
    }

    // Channels kept from earlier animations, to be set by the caller before read().
    std::size_t channelsSoFar = 0;

private:
    const tinygltf::Model& gltf;
    const BufferBytes& buffers;
    const GltfNodeMap& nodeOf;
    ModelFolder& folder;
    const ImportedModel& model;
    // Shared by the readers of all the model's animations, so that the key limit holds for the
    // model as a whole.
    std::uint64_t& keysSoFar;
    // What each sampler read moves, for one used by two channels.
    std::vector<Path> paths;

    // Reads the times, then the values, and checks that the two agree in number before any storage
    // for the sampler is taken. Only then are the numbers copied and turned into the program's
    // frame. The times and values views last only for this call; made holds its own floats.
    bool readSamplerOf(const tinygltf::AnimationSampler& authored, int index, Path path,
                       std::uint32_t width, AnimationSampler& made, LoadFailure& fault) {
        using Interpolation = AnimationSampler::Interpolation;
        if (authored.interpolation == "LINEAR") {
            made.interpolation = Interpolation::linear;
        } else if (authored.interpolation == "STEP") {
            made.interpolation = Interpolation::step;
        } else if (authored.interpolation == "CUBICSPLINE") {
            made.interpolation = Interpolation::cubicSpline;
        } else {
            fault.set("its sampler %d interpolates by \"%s\", which glTF does not have", index,
                      quoted(authored.interpolation).c_str());
            return false;
        }
        made.width = width;
        char what[48];
        std::snprintf(what, sizeof what, "its sampler %d's times", index);
        AccessorView times;
        LoadFailure why;
        if (!viewOf(gltf, buffers, authored.input, 1, what, folder, times, why)) {
            fault = why;
            return false;
        }
        // viewOf lets wider types and empty accessors through, so the exact type and at least one
        // key are required here, before component() is called.
        if (times.components != 1 || times.componentType != gltfComponent::floating ||
            times.count == 0) {
            fault.set("its sampler %d's times are not one float or more", index);
            return false;
        }
        // A cubic spline stores three runs per key, so everything counted per key is multiplied by
        // this.
        const std::uint64_t perKey = made.interpolation == Interpolation::cubicSpline ? 3 : 1;
        // One time per key plus its values: 10 keys of a cubic spline translation make 10 * (1 + 3
        // * 3) = 100 floats, 10 of them times and 90 values.
        const std::uint64_t floats = times.count * (1 + perKey * width);
        // Looked at before the values are opened, so an oversized sampler is refused early. The
        // allowance is still asked again by take below, as viewOf may spend some of it on making
        // the values whole.
        if (keysSoFar + times.count > importLimits::animationKeys ||
            floats * sizeof(float) > folder.allowanceLeft()) {
            fault.set("its sampler %d's %zu keys are more than a model may hold", index,
                      times.count);
            return false;
        }
        std::snprintf(what, sizeof what, "its sampler %d's values", index);
        AccessorView values;
        if (!viewOf(gltf, buffers, authored.output, 1, what, folder, values, why)) {
            fault = why;
            return false;
        }
        // Weights come as scalars, one element per target per key, while the other paths have a
        // whole vector in each element.
        const int components = path == Path::weights ? 1 : int(width);
        // Rotations and weights may be normalized integers (KHR_mesh_quantization); the others
        // are floats.
        const bool quantized = (path == Path::rotation || path == Path::weights) &&
                               values.normalized &&
                               values.componentType != gltfComponent::unsignedInt;
        if (values.components != components ||
            (values.componentType != gltfComponent::floating && !quantized)) {
            fault.set("its sampler %d's values are not of the type its channel moves", index);
            return false;
        }
        // Compares numbers, not elements, so one test serves both layouts. Linear weights of 2
        // targets over 10 keys need 20 scalars; a cubic spline translation over 10 keys needs 30
        // VEC3s, 90 numbers on either side.
        if (std::uint64_t{values.count} * std::uint64_t(components) !=
            std::uint64_t{times.count} * perKey * width) {
            fault.set("its sampler %d has %zu values for %zu keys%s", index, values.count,
                      times.count,
                      perKey == 3 ? " (a cubic spline has an in-tangent, a value and an "
                                    "out-tangent a key)"
                                  : "");
            return false;
        }
        LoadFailure refused;
        if (!folder.take(floats * sizeof(float), "its animations", refused)) {
            fault = refused;
            return false;
        }
        try {
            made.times.resize(times.count);
            // Taking the times off floats leaves times.count * perKey * width numbers.
            made.values.resize(std::size_t(floats) - times.count);
        } catch (const std::bad_alloc&) {
            fault.set("no storage for its sampler %d's %zu keys", index, times.count);
            return false;
        }
        // Counted once storage is made, so the keys of an animation left out for a later fault
        // still use up the model's limit.
        keysSoFar += times.count;
        for (std::size_t k = 0; k < times.count; ++k) {
            const float time = times.component(k, 0);
            // Only the first key is tested against 0, as the order test below keeps the others
            // from falling under it.
            if (!std::isfinite(time) || (k == 0 && time < 0.0f)) {
                fault.set("its sampler %d's times are not all numbers from 0 on", index);
                return false;
            }
            // Only a step back is refused; two neighbouring keys may share a time, so code that
            // divides by the span between keys has to allow for zero.
            if (k > 0 && time < made.times[k - 1]) {
                fault.set("its sampler %d's times do not increase", index);
                return false;
            }
            made.times[k] = time;
        }
        // Each run of width numbers is one value (or tangent) in the file's frame, made the
        // program's: z of a translation negated, x and y of a rotation.
        const std::size_t runs = made.values.size() / width;
        for (std::size_t r = 0; r < runs; ++r) {
            float* value = made.values.data() + r * width;
            for (std::uint32_t c = 0; c < width; ++c) {
                const std::size_t at = r * width + c;
                // Scalars are found by their running number and vectors by run and component:
                // number 1 of run 3 at width 2 is scalar 3 * 2 + 1 = 7.
                value[c] = components == 1 ? values.component(at, 0) : values.component(r, int(c));
                if (!std::isfinite(value[c])) {
                    fault.set("its sampler %d's values are not all finite numbers", index);
                    return false;
                }
            }
            if (path == Path::translation) value[2] = -value[2] + 0.0f;
            if (path == Path::rotation) {
                // Mirroring z turns the sense of rotations about x and y and keeps those about z.
                // A quarter turn about x, (0.707, 0, 0, 0.707), becomes (-0.707, 0, 0, 0.707).
                // Tangents need the same signs as the values they belong to.
                value[0] = -value[0] + 0.0f;
                value[1] = -value[1] + 0.0f;
                // A cubic spline's tangents are no rotations: only its values are made unit.
                const bool isValue = perKey == 1 || r % 3 == 1;
                if (isValue && !makeUnit(value)) {
                    fault.set("its sampler %d has a rotation of no length", index);
                    return false;
                }
            }
        }
        return true;
    }
};

}  // namespace

// Takes a node's translation, rotation and scale into the mirrored frame; its matrix is not looked
// at. A part without the expected number of values keeps TransformParts' default. Translation and
// scale may come out infinite or NaN, so the caller has to test them.
TransformParts transformPartsOf(const tinygltf::Node& node) {
    TransformParts parts;
    if (node.translation.size() == 3) {
        for (int c = 0; c < 3; ++c)
            parts.translation[c] = narrowed(node.translation[std::size_t(c)]);
        parts.translation[2] = -parts.translation[2] + 0.0f;
    }
    if (node.rotation.size() == 4) {
        for (int c = 0; c < 4; ++c) parts.rotation[c] = narrowed(node.rotation[std::size_t(c)]);
        parts.rotation[0] = -parts.rotation[0] + 0.0f;
        parts.rotation[1] = -parts.rotation[1] + 0.0f;
        // A rotation with no length or with a number that is not finite becomes the identity
        // instead of failing the node. An animation with such a key is left out instead.
        if (!makeUnit(parts.rotation)) {
            parts.rotation[0] = parts.rotation[1] = parts.rotation[2] = 0.0f;
            parts.rotation[3] = 1.0f;
        }
    }
    // Scale needs no sign turned: mirroring z on both sides of a diagonal matrix leaves it as it
    // was.
    if (node.scale.size() == 3) {
        for (int c = 0; c < 3; ++c) parts.scale[c] = narrowed(node.scale[std::size_t(c)]);
    }
    return parts;
}

// Gives each drawn node its skin, reading a glTF skin when the first such node names it. The
// model's nodes and their meshes must be in place, with nodeOf holding an entry per glTF node and
// meshWeighted one per model mesh. Unlike a bad animation, a bad skin fails the whole call.
bool readGltfSkins(const tinygltf::Model& gltf, const BufferBytes& buffers,
                   const GltfNodeMap& nodeOf, const std::vector<bool>& meshWeighted,
                   ModelFolder& folder, ImportedModel& model, LoadFailure& failure) {
    // The model skin of each glTF skin, once read (-1 not yet).
    std::vector<int> skinOf;
    for (std::size_t n = 0; n < gltf.nodes.size(); ++n) {
        const tinygltf::Node& node = gltf.nodes[n];
        if (node.skin < 0 || nodeOf[n] < 0) continue;
        ModelNode& made = model.nodes[std::size_t(nodeOf[n])];
        // A skin without a mesh to bend bends nothing.
        if (made.mesh < 0) continue;
        if (std::size_t(node.skin) >= gltf.skins.size()) {
            failure.set("node %zu names skin %d; the file has %zu", n, node.skin,
                        gltf.skins.size());
            return false;
        }
        if (!meshWeighted[std::size_t(made.mesh)]) {
            failure.set("node %zu has a skin, and its mesh gives no JOINTS_0 and WEIGHTS_0", n);
            return false;
        }
        // Sized only when a skin is first needed. The range check above has passed by then, so
        // gltf.skins is not empty.
        if (skinOf.empty()) skinOf.assign(gltf.skins.size(), -1);
        int& index = skinOf[std::size_t(node.skin)];
        // Nodes naming the same skin share one model skin, so its joints and matrices are stored
        // and paid for once.
        if (index >= 0) {
            made.skin = index;
            continue;
        }
        const tinygltf::Skin& authored = gltf.skins[std::size_t(node.skin)];
        if (model.skins.size() >= importLimits::skins) {
            failure.set("more than %llu skins",
                        static_cast<unsigned long long>(importLimits::skins));
            return false;
        }
        if (authored.joints.empty() || authored.joints.size() > importLimits::joints) {
            failure.set("skin %d has %zu joints; a skin has 1 to %llu", node.skin,
                        authored.joints.size(),
                        static_cast<unsigned long long>(importLimits::joints));
            return false;
        }
        ModelSkin skin;
        const std::size_t count = authored.joints.size();
        if (!folder.take(count * (sizeof(int) + sizeof(Mat4)), "its skins", failure)) return false;
        skin.joints.reserve(count);
        for (const int joint : authored.joints) {
            // Each joint must be a node the model kept, since it is stored as a model node index.
            // The file's order is kept as well, because the mesh's joint numbers and the inverse
            // bind matrices both count by it.
            if (joint < 0 || std::size_t(joint) >= gltf.nodes.size() ||
                nodeOf[std::size_t(joint)] < 0) {
                failure.set("skin %d names node %d as a joint, which its scene does not have",
                            node.skin, joint);
                return false;
            }
            skin.joints.push_back(nodeOf[std::size_t(joint)]);
        }
        const Mat4 identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
        // Identities stand in where the skin names no matrices, which is what glTF means by
        // leaving them out.
        skin.inverseBind.assign(count, identity);
        if (authored.inverseBindMatrices >= 0) {
            char what[40];
            std::snprintf(what, sizeof what, "skin %d's inverse bind matrices", node.skin);
            AccessorView matrices;
            if (!viewOf(gltf, buffers, authored.inverseBindMatrices, 16, what, folder, matrices,
                        failure))
                return false;
            // More matrices than joints are allowed, and the extra ones are not read. An empty
            // accessor fails here too, as count is at least 1.
            if (matrices.components != 16 || matrices.componentType != gltfComponent::floating ||
                matrices.count < count) {
                failure.set("%s are not %zu float matrices", what, count);
                return false;
            }
            // As a node's local transform is made the program's: S M S, transposed for row
            // vectors, which keeps each value in its place and turns its sign where exactly one
            // of its row and column is z.
            for (std::size_t j = 0; j < count; ++j) {
                for (int i = 0; i < 16; ++i) {
                    // True for entries 2, 6, 8, 9, 11 and 14. Entry 14, the z of the translation,
                    // has 14 / 4 = 3 and 14 % 4 = 2, so it is turned; entry 10 has 2 for both and
                    // keeps its sign.
                    const bool turned = (i / 4 == 2) != (i % 4 == 2);
                    const float value = matrices.component(j, i);
                    if (!std::isfinite(value)) {
                        failure.set("%s are not all finite numbers", what);
                        return false;
                    }
                    skin.inverseBind[j].m[i] = (turned ? -value : value) + 0.0f;
                }
            }
        }
        // The number is recorded only once the skin is complete, just before it is added, so it
        // matches the skin's place in the model.
        index = static_cast<int>(model.skins.size());
        model.skins.push_back(std::move(skin));
        made.skin = index;
    }
    return true;
}

// An animation that cannot be read costs only itself: its fault becomes a warning and the loop
// goes on. It must run after the model's nodes and meshes are in place, since the reader looks
// morph targets up there.
void readGltfAnimations(const tinygltf::Model& gltf, const BufferBytes& buffers,
                        const GltfNodeMap& nodeOf, ModelFolder& folder, ImportedModel& model) {
    std::uint64_t keys = 0;
    std::size_t channels = 0;
    for (std::size_t a = 0; a < gltf.animations.size(); ++a) {
        LoadFailure line;
        // Counts the file's animations, not the kept ones, so those left out or empty use up
        // places too. One warning covers all the rest.
        if (a == importLimits::animations) {
            line.set("the animations past the first %llu left out",
                     static_cast<unsigned long long>(importLimits::animations));
            model.warnings.add(line);
            return;
        }
        // keys goes in by reference and grows inside the reader, while channels is handed over by
        // value and raised only for an animation that is kept.
        AnimationRead read(gltf, buffers, nodeOf, folder, model, keys);
        read.channelsSoFar = channels;
        ModelAnimation made;
        LoadFailure fault;
        if (!read.read(gltf.animations[a], made, fault)) {
            line.set("animation %zu left out: %s", a, fault.text());
            model.warnings.add(line);
            continue;
        }
        // One that moves nothing here (its channels all passed over) is not one to play.
        if (made.channels.empty()) continue;
        channels += made.channels.size();
        model.animations.push_back(std::move(made));
    }
}

// Walks the nodes rather than the camera and light lists, so one that no kept node carries is not
// read, and one carried by two nodes is added twice, each with its own node. Nothing here fails
// the file: what cannot be used is left out with a warning.
void readGltfCamerasAndLights(const tinygltf::Model& gltf, const GltfNodeMap& nodeOf,
                              ImportedModel& model) {
    for (std::size_t n = 0; n < gltf.nodes.size(); ++n) {
        const tinygltf::Node& node = gltf.nodes[n];
        if (nodeOf[n] < 0) continue;
        LoadFailure line;
        if (node.camera >= 0) {
            ModelCamera camera;
            camera.node = nodeOf[n];
            if (std::size_t(node.camera) >= gltf.cameras.size()) {
                line.set("node %zu's camera left out: it names camera %d; the file has %zu", n,
                         node.camera, gltf.cameras.size());
            } else {
                const tinygltf::Camera& authored = gltf.cameras[std::size_t(node.camera)];
                camera.name = authored.name;
                bool sound = true;
                if (authored.type == "perspective") {
                    const tinygltf::PerspectiveCamera& p = authored.perspective;
                    // The tests run on the doubles, ahead of narrowing. A zfar or aspectRatio of 0
                    // passes, being what tinygltf holds where the file gives none. With znear 0.1,
                    // a zfar of 100 or 0 passes and one of 0.05 does not.
                    sound = fitsFloat(p.yfov) && p.yfov > 0 && p.yfov < 3.14159 &&
                            fitsFloat(p.znear) && p.znear > 0 && fitsFloat(p.zfar) &&
                            (p.zfar == 0 || p.zfar > p.znear) && fitsFloat(p.aspectRatio) &&
                            p.aspectRatio >= 0;
                    camera.yfov = narrowed(p.yfov);
                    camera.aspect = narrowed(p.aspectRatio);
                    camera.znear = narrowed(p.znear);
                    camera.zfar = narrowed(p.zfar);
                } else if (authored.type == "orthographic") {
                    const tinygltf::OrthographicCamera& o = authored.orthographic;
                    // A negative magnitude is accepted and its size kept below; only 0, which
                    // would leave the view no extent, is refused. Here znear may be 0, unlike for
                    // a perspective camera.
                    sound = fitsFloat(o.xmag) && o.xmag != 0 && fitsFloat(o.ymag) && o.ymag != 0 &&
                            fitsFloat(o.znear) && o.znear >= 0 && fitsFloat(o.zfar) &&
                            o.zfar > o.znear;
                    camera.orthographic = true;
                    camera.xmag = std::fabs(narrowed(o.xmag));
                    camera.ymag = std::fabs(narrowed(o.ymag));
                    camera.znear = narrowed(o.znear);
                    camera.zfar = narrowed(o.zfar);
                } else {
                    sound = false;
                }
                if (!sound) {
                    line.set(
                        "camera %d left out: its type, field of view or planes are none a "
                        "camera can have",
                        node.camera);
                } else {
                    model.cameras.push_back(camera);
                }
            }
            model.warnings.add(line);
        }
        const auto found = node.extensions.find("KHR_lights_punctual");
        if (found == node.extensions.end()) continue;
        // Starts the light with an empty line, so the camera's warning does not carry over to it.
        line = LoadFailure{};
        const tinygltf::Value& index = found->second.Get("light");
        // A missing or non-integer light number becomes -1, which the range test below turns into
        // a warning.
        const int light = index.IsInt() ? index.GetNumberAsInt() : -1;
        if (light < 0 || std::size_t(light) >= gltf.lights.size()) {
            line.set("node %zu's light left out: it names light %d; the file has %zu", n, light,
                     gltf.lights.size());
            model.warnings.add(line);
            continue;
        }
        const tinygltf::Light& authored = gltf.lights[std::size_t(light)];
        ModelLight made;
        made.node = nodeOf[n];
        bool sound = true;
        if (authored.type == "directional") {
            made.kind = ModelLight::Kind::directional;
        } else if (authored.type == "point") {
            made.kind = ModelLight::Kind::point;
        } else if (authored.type == "spot") {
            made.kind = ModelLight::Kind::spot;
            const double inner = authored.spot.innerConeAngle;
            const double outer = authored.spot.outerConeAngle;
            // The inner cone must be strictly narrower than the outer. The upper bound lies just
            // above half of pi, so an angle of half pi stored as a float, about 1.57079637, still
            // passes.
            sound = fitsFloat(inner) && fitsFloat(outer) && inner >= 0 && inner < outer &&
                    outer <= 1.5707964;
            made.innerCone = narrowed(inner);
            made.outerCone = narrowed(outer);
        } else {
            sound = false;
        }
        // A colour without exactly three values is passed over, and the light keeps ModelLight's
        // default.
        if (authored.color.size() == 3) {
            for (int c = 0; c < 3; ++c) {
                const double value = authored.color[std::size_t(c)];
                // sound is carried along in the test, so a good component cannot undo an earlier
                // fault, whether in the cone or in another component.
                sound = sound && fitsFloat(value) && value >= 0;
                made.colour[c] = narrowed(value);
            }
        }
        // A range of 0 passes, being tinygltf's value for a light that gives none.
        sound = sound && fitsFloat(authored.intensity) && authored.intensity >= 0 &&
                fitsFloat(authored.range) && authored.range >= 0;
        made.intensity = narrowed(authored.intensity);
        made.range = narrowed(authored.range);
        if (!sound) {
            line.set(
                "light %d left out: its type, colour, intensity, range or cone is none a "
                "light can have",
                light);
            model.warnings.add(line);
            continue;
        }
        model.lights.push_back(made);
    }
}
