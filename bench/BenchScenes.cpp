// Scene layouts for the first-frame programs, and starting those programs in them.
#include "bench/BenchScenes.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "scene/SceneTexts.h"
#include "tools/BenchDataGenerator.h"

namespace fs = std::filesystem;

namespace {

// Sets up and starts the first-frame programs. Each row names the mesh and texture a scene swaps
// in, where null keeps the committed file, and arrangeScene turns a row into a run directory on
// disk. The caller hands that directory to runFirstFrame, which starts a program in it through
// runChild. Both report a failure as text, the first by an empty return value and the second by
// false.
constexpr Scene sceneRows[] = {
    {"cube", nullptr, nullptr},
    {"mesh4m", "4m", nullptr},
    {"texture8192", nullptr, "8192"},
};

// How long a start may take before it counts as stuck: the largest scene needs seconds.
constexpr int startTimeoutSeconds = 120;

// The path of the generated file of the size named `name` in a table of benchData sizes.
template <typename Size, std::size_t count>
std::string generatedFile(const Size (&sizes)[count], const char* name,
                          const std::string& directory, std::string (*fileName)(const Size&)) {
    for (const Size& size : sizes) {
        if (std::string_view(size.name) == name) return directory + "/" + fileName(size);
    }
    // A name missing from the table gives an empty path, which place can neither link nor copy, so
    // arrangeScene fails.
    return {};
}

bool makeDirectory(const fs::path& directory, std::string& failure) {
    // The error code decides: create_directories also returns false when the directory is already
    // there.
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) failure = directory.string() + ": " + error.message();
    return !error;
}

// Where the link succeeds, both names share one file, so writing to the laid-out file would change
// its source too.
bool place(const fs::path& from, const fs::path& to, std::string& failure) {
    std::error_code error;
    if (!makeDirectory(to.parent_path(), failure)) return false;
    // Neither the link nor the copy replaces an existing file, so one left by an earlier run goes
    // first. Each later call resets error, so the last check sees only the last attempt.
    fs::remove(to, error);
    fs::create_hard_link(from, to, error);
    if (error) fs::copy_file(from, to, error);
    if (error) failure = from.string() + ": " + error.message();
    return !error;
}

}  // namespace

std::span<const Scene> scenes() {
    return sceneRows;
}

std::string arrangeScene(const Scene& scene, const BenchSetup& setup, std::string& failure) {
    // The program's own data paths, relative to its run directory, say where each file goes.
    const fs::path root = fs::path(setup.dataDirectory) / "scenes" / scene.name;
    const fs::path run = root / "run";
    // The shown paths climb out of the working directory, so the benchmark must run beside Torvex/
    // too.
    const fs::path committed = fs::absolute(".");
    const std::string mesh = scene.mesh
                                 ? generatedFile(benchData::meshSizes, scene.mesh,
                                                 setup.dataDirectory, benchData::meshFileName)
                                 : (committed / sceneText::modelFile).string();
    const std::string texture = scene.texture
                                    ? generatedFile(benchData::textureSizes, scene.texture,
                                                    setup.dataDirectory, benchData::textureFileName)
                                    : (committed / sceneText::textureFile).string();
    const struct {
        std::string from;
        const char* to;
    } files[] = {
        {mesh, sceneText::modelFile},
        {texture, sceneText::textureFile},
        {(committed / sceneText::vertexShaderFile).string(), sceneText::vertexShaderFile},
        {(committed / sceneText::fragmentShaderFile).string(), sceneText::fragmentShaderFile},
    };
    // The child starts in this directory, and placing files whose paths lead out of it would not
    // create it.
    if (!makeDirectory(run, failure)) return {};
    for (const auto& file : files) {
        // Normalizing folds the step upwards: scenes/cube/run/../Torvex/x becomes
        // scenes/cube/Torvex/x, beside run.
        if (!place(file.from, (run / file.to).lexically_normal(), failure)) return {};
    }
    return run.string();
}

bool runFirstFrame(const BenchSetup& setup, const std::string& runDirectory, const char* program,
                   int frames, ChildResult& result, const char* input) {
    ChildRequest request;
    request.program = setup.programDirectory + "/" + program;
    request.workingDirectory = runDirectory;
    request.timeoutSeconds = startTimeoutSeconds;
    if (frames > 0) request.environment.push_back("TORVEX_BENCH_FRAMES=" + std::to_string(frames));
    if (input) request.environment.push_back(std::string("TORVEX_BENCH_INPUT=") + input);
    if (!runChild(request, result)) return false;
    // A clean exit is not enough: the child must also have reported the time of its first frame.
    if (!result.values.count("first_frame_ns")) {
        result.failure = std::string(program) + ": no frame was presented";
        return false;
    }
    return true;
}
