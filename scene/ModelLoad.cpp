// The model's files read, framed and uploaded; which file failed, and why.
#include "scene/ModelLoad.h"

#include "import/ImageReader.h"
#include "import/ModelImport.h"
#include "import/own/ProgramData.h"
#include "import/own/TgaFile.h"
#include "platform/EndRequest.h"
#include "platform/LoadFailure.h"
#include "scene/AnimationPlayer.h"
#include "scene/SceneFailure.h"
#include "scene/SceneFiles.h"

namespace {

// The mesh text wears its picture as its one material's: the program's own TGA, or any
// picture the user named in its place.
bool readMeshTextModel(const SceneFiles& files, ImportedModel& model, SceneFailure& failure) {
    LoadFailure why;
    if (!readMeshText(files.model, model, why)) {
        failure.set(files.model, why);
        return false;
    }
    ModelImage picture;
    const bool read = files.textureNamed ? readImageFile(files.texture, picture, why)
                                         : loadTgaFile(files.texture, picture, &why);
    if (!read) {
        failure.set(files.texture, why);
        return false;
    }
    model.images.push_back(std::move(picture));
    model.materials[0].baseColorTexture.image = 0;
    return true;
}

// Any other format, as the format table's reader for it reads it; one this build does not
// open is refused saying what it opens.
bool readImported(const SceneFiles& files, ImportInAdvance* inAdvance, ImportedModel& model,
                  SceneFailure& failure) {
    LoadFailure why;
    const bool read = inAdvance ? inAdvance->take(model, why)
                                : importModel(files.model, files.importOptions, model, why);
    if (!read) {
        failure.set(files.model, why);
        return false;
    }
    return true;
}

}  // namespace

bool loadModel(const GlDevice& device, const SceneFiles& files, LoadedModel& loaded,
               SceneFailure& failure, ModelOpening opening, ImportInAdvance* inAdvance) {
    const endRequest::LoadUnderWay underWay;
    const bool meshText = modelFormatOf(files.model) == ModelFormat::meshText;
    ImportedModel source;
    if (!(meshText ? readMeshTextModel(files, source, failure)
                   : readImported(files, inAdvance, source, failure)))
        return false;
    // Asked to end as the reading finished: nothing goes to the GPU that is not drawn.
    if (endRequest::wasAsked()) {
        LoadFailure ended;
        ended.set("%s", endRequest::reason);
        failure.set(files.model, ended);
        return false;
    }
    loaded.framing = meshText ? FramingPolicy::asWritten : FramingPolicy::fitted;
    loaded.warnings = std::move(source.warnings);
    loaded.files.assign(1, files.model);
    for (std::string& named : source.namedFiles) loaded.files.push_back(std::move(named));
    if (meshText || (files.textureNamed && opening == ModelOpening::atStart)) {
        loaded.files.emplace_back(files.texture);
    }
    // A model that moves is framed as it first shows, in its first animation's pose at time
    // 0, not its rest pose: a skin's bind pose may lie anywhere.
    AnimationPlayer pose;
    const bool moving = !meshText && hasMotion(source);
    if (moving) {
        pose.take(source);
        pose.poseAt(0.0);
    }
    loaded.sphere = meshText ? sphereAboutOrigin(source)
                    : moving ? posedSphere(source, pose)
                             : boundingSphere(source);

    LoadFailure why;
    bool pictureFailed = false;
    loaded.model = Model::upload(device, source, why, &pictureFailed,
                                 meshText ? ModelShading::written : ModelShading::viewer,
                                 moving ? &pose : nullptr);
    if (!loaded.model) {
        // The mesh text's picture is a file of its own; an imported model's are its own.
        failure.set(meshText && pictureFailed ? files.texture : files.model, why);
        return false;
    }
    loaded.lighting =
        chooseFileLights(loaded.model->getLights(), loaded.model->nodeWorlds(), loaded.sphere);
    if (loaded.lighting.leftOut != 0) {
        LoadFailure line;
        line.set("%zu of its %zu lights left out: lit by the %zu brightest",
                 loaded.lighting.leftOut, loaded.lighting.leftOut + loaded.lighting.kept.size(),
                 loaded.lighting.kept.size());
        loaded.warnings.add(line);
    }
    if (meshText || !files.textureNamed || opening == ModelOpening::later) return true;
    // The picture the user named goes on the model in place of its own.
    ModelImage picture;
    if (!readImageFile(files.texture, picture, why) ||
        !loaded.model->replaceTexture(picture, why)) {
        failure.set(files.texture, why);
        loaded.model.reset();
        return false;
    }
    return true;
}
