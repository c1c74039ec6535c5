// Playing a model's animations on the CPU: sampling each channel's keys at a time, composing
// the nodes' worlds parents first, and the skins' joint matrices from them.
#include "scene/AnimationPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "math/MatrixBuilders.h"
#include "math/Quaternion.h"

namespace {

const std::string noName;

// The values the sampler gives at time t, width of them into out; false where the sampler's
// keys do not hold the values its width says (a reader checks them; this only keeps a read
// in bounds). A rotation is blended along the shorter arc and made unit.
bool sample(const AnimationSampler& sampler, double t, bool rotation, float* out) {
    const std::size_t width = sampler.width;
    const std::size_t keys = sampler.times.size();
    const bool cubic = sampler.interpolation == AnimationSampler::Interpolation::cubicSpline;
    const std::size_t stride = cubic ? 3 * width : width;
    if (keys == 0 || width == 0 || sampler.values.size() != keys * stride) return false;
    // A cubic spline's key is its in-tangent, its value and its out-tangent, in that order.
    const std::size_t valueAt = cubic ? width : 0;
    auto value = [&](std::size_t key) { return sampler.values.data() + key * stride + valueAt; };

    // Before the first key the first value, from the last on the last. The keys' times are
    // floats: t is taken as one for every comparison with them, so that a time just short of
    // the last key (in double) is not found at it (in float) and read past the end.
    const float at = static_cast<float>(t);
    std::size_t key = 0;
    if (at <= sampler.times.front()) {
        std::copy_n(value(0), width, out);
    } else if (at >= sampler.times.back()) {
        std::copy_n(value(keys - 1), width, out);
        key = keys - 1;
    } else {
        // The key at or before t whose next key lies after it: of two keys at one time (a
        // jump) the later one holds from that time on.
        key = std::size_t(std::upper_bound(sampler.times.begin(), sampler.times.end(), at) -
                          sampler.times.begin()) -
              1;
        const double start = sampler.times[key];
        const double interval = double(sampler.times[key + 1]) - start;
        const double s = interval > 0.0 ? std::clamp((t - start) / interval, 0.0, 1.0) : 0.0;
        const float* a = value(key);
        const float* b = value(key + 1);
        switch (sampler.interpolation) {
            case AnimationSampler::Interpolation::step:
                std::copy_n(a, width, out);
                break;
            case AnimationSampler::Interpolation::linear:
                if (rotation && width == 4) {
                    const Quaternion q =
                        slerpShortest({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, float(s));
                    out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
                    return true;
                }
                for (std::size_t i = 0; i < width; ++i) out[i] = float(a[i] + (b[i] - a[i]) * s);
                break;
            case AnimationSampler::Interpolation::cubicSpline: {
                // glTF's Hermite spline: the tangents are per second, so scaled by the interval.
                const float* outTangent = a + width;
                const float* inTangent = b - width;
                const double s2 = s * s, s3 = s2 * s;
                const double h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
                const double h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
                for (std::size_t i = 0; i < width; ++i) {
                    out[i] = float(h00 * a[i] + h10 * interval * outTangent[i] + h01 * b[i] +
                                   h11 * interval * inTangent[i]);
                }
                break;
            }
        }
    }
    if (rotation && width == 4) {
        const Quaternion q = normalised({out[0], out[1], out[2], out[3]});
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
    }
    return true;
}

bool sameParts(const TransformParts& a, const TransformParts& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

bool hasMotion(const ImportedModel& model) {
    return !model.animations.empty() || !model.skins.empty() ||
           std::any_of(model.meshes.begin(), model.meshes.end(),
                       [](const ModelMesh& mesh) { return mesh.morph.targetCount != 0; });
}

void AnimationPlayer::take(ImportedModel& source) {
    nodes.clear();
    nodes.reserve(source.nodes.size());
    for (const ModelNode& node : source.nodes) {
        nodes.push_back(
            {node.local, node.parent, node.hasTransformParts, node.transformParts, node.mesh});
    }
    animations = std::move(source.animations);
    source.animations.clear();
    skins = std::move(source.skins);
    source.skins.clear();
    defaultWeights.assign(source.meshes.size(), {});
    for (std::size_t m = 0; m < source.meshes.size(); ++m) {
        const ModelMorphTargets& morph = source.meshes[m].morph;
        std::vector<float>& values = defaultWeights[m];
        values.assign(morph.targetCount, 0.0f);
        std::copy_n(morph.defaultWeights.begin(),
                    std::min<std::size_t>(morph.defaultWeights.size(), values.size()),
                    values.begin());
    }
    posed.resize(nodes.size());
    worlds.assign(nodes.size(), identity());
    joints.assign(skins.size(), {});
    for (std::size_t s = 0; s < skins.size(); ++s)
        joints[s].assign(skins[s].joints.size(), identity());
    weights = defaultWeights;
    current = animations.empty() ? noAnimation : 0;
    applyRestPose();
    composeWorlds();
}

const std::string& AnimationPlayer::animationName(std::size_t animation) const {
    return animation < animations.size() ? animations[animation].name : noName;
}

float AnimationPlayer::animationDuration(std::size_t animation) const {
    return animation < animations.size() ? animations[animation].duration : 0.0f;
}

void AnimationPlayer::choose(int which) {
    const bool index = which >= 0 && std::size_t(which) < animations.size();
    current = index || (which == allAnimations && !animations.empty()) ? which : noAnimation;
    applyRestPose();
    composeWorlds();
}

bool AnimationPlayer::moves() const {
    if (current == noAnimation) return false;
    if (current == allAnimations) {
        return std::any_of(animations.begin(), animations.end(),
                           [](const ModelAnimation& a) { return !a.channels.empty(); });
    }
    return !animations[std::size_t(current)].channels.empty();
}

void AnimationPlayer::poseAt(double seconds) {
    applyRestPose();
    if (current != noAnimation) {
        double length = 0.0;
        if (current == allAnimations) {
            for (const ModelAnimation& animation : animations)
                length = std::max(length, double(animation.duration));
        } else {
            length = animations[std::size_t(current)].duration;
        }
        // Looped: a time past the end starts again from the beginning; one before the
        // beginning counts back from the end.
        double t = 0.0;
        if (length > 0.0 && std::isfinite(seconds)) {
            t = std::fmod(seconds, length);
            if (t < 0.0) t += length;
        }
        if (current == allAnimations) {
            for (const ModelAnimation& animation : animations) applyAnimation(animation, t);
        } else {
            applyAnimation(animations[std::size_t(current)], t);
        }
    }
    composeWorlds();
}

void AnimationPlayer::applyRestPose() {
    for (std::size_t n = 0; n < nodes.size(); ++n) posed[n] = nodes[n].rest;
    weights = defaultWeights;
}

void AnimationPlayer::applyAnimation(const ModelAnimation& animation, double seconds) {
    float values[4];
    std::vector<float>* meshWeights = nullptr;
    for (const AnimationChannel& channel : animation.channels) {
        if (channel.node < 0 || std::size_t(channel.node) >= nodes.size() || channel.sampler < 0 ||
            std::size_t(channel.sampler) >= animation.samplers.size())
            continue;
        const Node& node = nodes[std::size_t(channel.node)];
        const AnimationSampler& sampler = animation.samplers[std::size_t(channel.sampler)];
        TransformParts& parts = posed[std::size_t(channel.node)];
        switch (channel.path) {
            case AnimationChannel::Path::translation:
            case AnimationChannel::Path::scale: {
                if (!node.hasTransformParts || sampler.width != 3) break;
                if (!sample(sampler, seconds, false, values)) break;
                float* into = channel.path == AnimationChannel::Path::translation
                                  ? parts.translation
                                  : parts.scale;
                std::copy_n(values, 3, into);
                break;
            }
            case AnimationChannel::Path::rotation:
                if (!node.hasTransformParts || sampler.width != 4) break;
                if (sample(sampler, seconds, true, values)) std::copy_n(values, 4, parts.rotation);
                break;
            case AnimationChannel::Path::weights: {
                if (node.mesh < 0 || std::size_t(node.mesh) >= weights.size()) break;
                meshWeights = &weights[std::size_t(node.mesh)];
                if (meshWeights->empty() || sampler.width != meshWeights->size()) break;
                sample(sampler, seconds, false, meshWeights->data());
                break;
            }
        }
    }
}

void AnimationPlayer::composeWorlds() {
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const Node& node = nodes[n];
        // A node no channel moved keeps its transform as the file gave it, bit for bit.
        const Mat4 local = node.hasTransformParts && !sameParts(posed[n], node.rest)
                               ? scaleRotateTranslate(posed[n].scale,
                                                      {posed[n].rotation[0], posed[n].rotation[1],
                                                       posed[n].rotation[2], posed[n].rotation[3]},
                                                      posed[n].translation)
                               : node.local;
        const bool rooted = node.parent >= 0 && std::size_t(node.parent) < n;
        worlds[n] = rooted ? multiply(local, worlds[std::size_t(node.parent)]) : local;
    }
    for (std::size_t s = 0; s < skins.size(); ++s) {
        const ModelSkin& skin = skins[s];
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            const int joint = skin.joints[j];
            const Mat4 world = joint >= 0 && std::size_t(joint) < worlds.size()
                                   ? worlds[std::size_t(joint)]
                                   : identity();
            joints[s][j] =
                j < skin.inverseBind.size() ? multiply(skin.inverseBind[j], world) : world;
        }
    }
}
