// CPU per frame of a skinned model of our own, posed and drawn by the viewer's shading, against
// the same mesh standing still: a figure's worth (20 joints, 5k vertices) and a large one
// (100 joints, 1M vertices). The process's CPU time counts every thread, the driver's too;
// each frame is waited for before the next, so a software driver's drawing is in it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "app/Application.h"
#include "bench/Clocks.h"
#include "gl/GlConstants.h"
#include "gl/GlDevice.h"
#include "gl/OffscreenTarget.h"
#include "math/MatrixBuilders.h"
#include "platform/LoadFailure.h"
#include "probe/Probe.h"
#include "scene/Model.h"
#include "scene/PbrBinding.h"
#include "scene/PbrShader.h"

namespace {

constexpr int frameWidth = 640;
constexpr int frameHeight = 480;

// An upright tube of rings about a chain of joints from y = 0 to 2, each vertex bound to the
// two joints nearest it; each joint sways about z through a two-second loop of 21 keys.
ImportedModel tube(int joints, int rings, int around, bool skinned) {
    ImportedModel model;
    model.materials.push_back({});
    for (int r = 0; r < rings; ++r) {
        const float y = 2.0f * float(r) / float(rings - 1);
        // Between which joints the ring lies, and how far along.
        const float along = y / 2.0f * float(joints - 1);
        const int lower = std::min(int(along), joints - 2);
        const float share = along - float(lower);
        for (int a = 0; a < around; ++a) {
            const float angle = 6.2831853f * float(a) / float(around);
            ModelVertex v{};
            v.x = 0.2f * std::cos(angle);
            v.y = y;
            v.z = 0.2f * std::sin(angle);
            v.nx = std::cos(angle);
            v.nz = std::sin(angle);
            v.tu = float(a) / float(around);
            v.tv = y / 2.0f;
            model.vertices.push_back(v);
            if (skinned) {
                model.skinWeights.push_back({{std::uint16_t(lower), std::uint16_t(lower + 1), 0, 0},
                                             {1.0f - share, share, 0.0f, 0.0f}});
            }
        }
    }
    for (int r = 0; r + 1 < rings; ++r) {
        for (int a = 0; a < around; ++a) {
            const std::uint32_t p = std::uint32_t(r * around + a);
            const std::uint32_t q = std::uint32_t(r * around + (a + 1) % around);
            const std::uint32_t up = std::uint32_t(around);
            for (const std::uint32_t i : {p, p + up, q + up, p, q + up, q})
                model.indices.push_back(i);
        }
    }
    model.parts.push_back(
        {.firstIndex = 0, .indexCount = std::uint32_t(model.indices.size()), .material = 0});
    model.meshes.push_back({.firstPart = 0, .partCount = 1, .morph = {}});
    if (!skinned) {
        giveSingleNode(model);
        return model;
    }
    ModelSkin skin;
    ModelAnimation sway;
    sway.duration = 2.0f;
    const float step = 2.0f / float(joints - 1);
    for (int j = 0; j < joints; ++j) {
        ModelNode joint;
        joint.parent = j - 1;
        joint.hasTransformParts = true;
        joint.transformParts.translation[1] = j == 0 ? 0.0f : step;
        joint.local = translation({0.0f, joint.transformParts.translation[1], 0.0f});
        model.nodes.push_back(joint);
        skin.joints.push_back(j);
        skin.inverseBind.push_back(translation({0.0f, -step * float(j), 0.0f}));
        AnimationSampler sampler;
        sampler.width = 4;
        for (int k = 0; k <= 20; ++k) {
            const float t = 0.1f * float(k);
            const float half = 0.03f * std::sin(3.14159265f * t + 0.3f * float(j));
            sampler.times.push_back(t);
            sampler.values.insert(sampler.values.end(),
                                  {0.0f, 0.0f, std::sin(half), std::cos(half)});
        }
        sway.samplers.push_back(std::move(sampler));
        sway.channels.push_back({AnimationChannel::Path::rotation, j, j});
    }
    model.skins.push_back(std::move(skin));
    model.animations.push_back(std::move(sway));
    ModelNode drawn;
    drawn.mesh = 0;
    drawn.skin = 0;
    model.nodes.push_back(drawn);
    return model;
}

// The program's window and context, a framebuffer of a window's size, and the shading.
struct Session {
    Application app;
    GlDevice device;
    OffscreenTarget target;
    PbrShader shader;
    bool ok = false;

    Session() {
        int width = 0, height = 0;
        if (!app.initializeWindows(&device, width, height)) return;
        LoadFailure why;
        ok = target.create(device, frameWidth, frameHeight, why);
    }
    ~Session() {
        device.gl().glUseProgram(0);
        shader.shutdown();
        target = OffscreenTarget{};
        if (ok) device.releaseContext(app.currentWindow());
        app.shutdownWindows();
    }
};

void frames(benchmark::State& state, int joints, int rings, int around, bool skinned) {
    probe::reset();
    std::unique_ptr<Session> session = std::make_unique<Session>();
    if (!session->ok) {
        state.SkipWithError("no context or framebuffer");
        return;
    }
    ImportedModel source = tube(joints, rings, around, skinned);
    LoadFailure why;
    std::unique_ptr<Model> model =
        Model::upload(session->device, source, why, nullptr, ModelShading::viewer);
    std::string log;
    if (!model || !session->shader.initialize(session->device, model->getExtraKinds(), why, log,
                                              model->getMotion())) {
        state.SkipWithError(why.text());
        return;
    }
    GlDevice& device = session->device;
    const Mat4 view = lookAtLH({0.0f, 1.0f, -4.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    const Mat4 projection = perspectiveFovLH(0.78539816f, 4.0f / 3.0f, 0.1f, 100.0f);
    double seconds = 0.0;
    auto frame = [&] {
        seconds += 1.0 / 60.0;
        model->poseAt(seconds);
        session->target.bind();
        device.beginScene();
        device.gl().glUseProgram(session->shader.getProgram());
        session->shader.uploadFrame(view, projection, {0.57735027f, -0.57735027f, 0.57735027f});
        {
            PbrBinding binding(device, session->shader);
            model->drawShaded(session->shader, binding, rotationY(float(seconds)), view);
        }
        // One pixel read back waits for the frame's drawing, and costs next to nothing itself.
        unsigned char pixel[4];
        glReadPixels(0, 0, 1, 1, glc::GL_RGBA, glc::GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel[0]);
    };
    // The driver makes its code at the first draws.
    for (int warm = 0; warm < 5; ++warm) frame();
    for (auto _ : state) {
        const long long start = processCpuNs();
        frame();
        state.SetIterationTime(double(processCpuNs() - start) * 1e-9);
    }
    state.counters["vertices"] = double(rings) * around;
    state.counters["joints"] = skinned ? joints : 0;
    model.reset();
    session.reset();
    probe::reset();
}

void registerRows() {
    struct Row {
        const char* name;
        int joints, rings, around;
    };
    const Row rows[] = {{"figure", 20, 250, 20}, {"large", 100, 1000, 1000}};
    for (const Row& row : rows) {
        for (const bool skinned : {false, true}) {
            const std::string name =
                std::string("motion/") + row.name + (skinned ? "/skinned" : "/static");
            benchmark::RegisterBenchmark(name.c_str(),
                                         [row, skinned](benchmark::State& state) {
                                             frames(state, row.joints, row.rings, row.around,
                                                    skinned);
                                         })
                ->UseManualTime()
                ->MinTime(2.0)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerRows();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
