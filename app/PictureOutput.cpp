// A run that writes its first frame as a picture (--output) in place of showing it: a window
// that is never shown, the display and cursor left as they are, and one line for a failure.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/AppTexts.h"
#include "app/Application.h"
#include "app/Console.h"
#include "app/SceneReport.h"
#include "app/ScreenPlanes.h"
#include "app/Screenshot.h"
#include "gl/MultisampleTarget.h"
#include "gl/OffscreenTarget.h"
#include "platform/LoadFailure.h"
#include "platform/TryMake.h"

namespace {

constexpr int pictureFailedExitCode = 1;

void sayFailure(const char* path, const char* reason) {
    LoadFailure why;
    why.set("%s", reason);
    reportLoadFailure(path, why);
}

// The one line of a scene that could not start: its reason where it has one.
void sayStartFailure(const SceneFailure& failure) {
    if (!failure.reason.empty()) {
        reportLoadFailure(failure.file, failure.reason);
        return;
    }
    switch (failure.object) {
        case SceneFailure::Object::shader:
            sayFailure(failure.file, "the light shader could not be made");
            return;
        case SceneFailure::Object::model:
        case SceneFailure::Object::none:
            sayFailure(failure.file, "the model could not be made");
            return;
    }
}

// Each pixel's colour out of the premultiplied sum the clear to transparent black leaves
// where edges are smoothed and blended parts lie over nothing.
void unpremultiply(FramePixels& frame) {
    for (std::size_t at = 0; at + 3 < frame.rgb.size(); at += 4) {
        const unsigned alpha = frame.rgb[at + 3];
        if (alpha == 0 || alpha == 255) continue;
        for (std::size_t c = 0; c < 3; ++c) {
            const unsigned value = (frame.rgb[at + c] * 255u + alpha / 2) / alpha;
            frame.rgb[at + c] = static_cast<unsigned char>(value > 255 ? 255 : value);
        }
    }
}

}  // namespace

bool Application::initializeUnseenWindow(GlDevice* glDevice, int width, int height) {
    appHandle = this;
    instance = GetModuleHandleW(nullptr);
    applicationName = appText::applicationName;
    // Nothing is shown, so the full screen's mode and cursor are never taken either.
    fullScreen = false;
    DeclareUnseenRun();
    registerWindowClass();
    window = createAppWindow(width, height);
    if (!window || !glDevice->bootstrap(window)) return false;
    DestroyWindow(window);
    window = createAppWindow(width, height);
    if (!window) return false;
    glDevice->setDeviceContext(GetDC(window));
    return glDevice->getDeviceContext() &&
           glDevice->createContext(width, height, SCREEN_DEPTH, SCREEN_NEAR);
}

int Application::writePicture() {
    const char* output = options->outputFile;
    const bool readingAhead = earlyImport.start(*sceneFiles);
    device = tryMake<GlDevice>();
    renderer = tryMake<SceneRenderer>();
    if (!device || !renderer) {
        sayFailure(output, "no memory to make the picture");
        return pictureFailedExitCode;
    }
    const int width = options->outputWidth;
    const int height = options->outputHeight;
    if (!initializeUnseenWindow(device.get(), width, height)) {
        sayFailure(output, "no OpenGL 4.0 context could be made to draw the picture");
        return pictureFailedExitCode;
    }
    // While the model is still being read, the two framebuffers are made and the resolve is
    // done once, so that a software driver compiles its code for the resolve in that wait
    // rather than after the draw. Where either cannot be made, they are made again below,
    // after the model, so that a model's failure is still told first.
    LoadFailure why;
    OffscreenTarget picture;
    OffscreenTarget smoothed;
    if (readingAhead && picture.create(*device, width, height, why) &&
        smoothed.create(*device, width, height, why, MultisampleTarget::wantedSamples)) {
        smoothed.resolveInto(picture.getFramebuffer());
    }
    if (options->backgroundGiven) renderer->chooseBackground(options->background);
    // The marks and the first view asked for are in the picture as in a window's first frame.
    applyViewerOptions();
    SceneFailure failure;
    if (!renderer->initialize(device.get(), *sceneFiles, failure,
                              readingAhead ? &earlyImport : nullptr)) {
        sayStartFailure(failure);
        return pictureFailedExitCode;
    }
    reportLoadWarnings(sceneFiles->model, renderer->loadWarnings());
    applyMotionChoices(sceneFiles->model, true);
    if (options->transparentBackground) {
        // Black under alpha 0, so an edge's sum over it is its colour times its cover.
        renderer->chooseBackground(DisplayColour{});
        device->setClearAlpha(0);
    }
    if (renderer->animates()) renderer->poseAt(0.0);

    if (!picture && !picture.create(*device, width, height, why)) {
        reportLoadFailure(output, why);
        return pictureFailedExitCode;
    }
    // A model of one's own is smoothed as its frames in a window are; the mesh text is drawn
    // as its window shows it. Where the driver has no multisampling, the picture is drawn hard.
    LoadFailure unsmoothed;
    const bool smooth = renderer->drawsSmoothed() &&
                        (smoothed || smoothed.create(*device, width, height, unsmoothed,
                                                     MultisampleTarget::wantedSamples));
    if (smooth) {
        renderer->drawFrame(smoothed, 0.0f);
        smoothed.resolveInto(picture.getFramebuffer());
    } else {
        renderer->drawFrame(picture, 0.0f);
    }
    FramePixels frame;
    const bool read =
        options->transparentBackground ? picture.readWithAlpha(frame) : picture.read(frame);
    if (!read) {
        sayFailure(output, "no memory to read the picture back");
        return pictureFailedExitCode;
    }
    if (frame.alpha) unpremultiply(frame);
    if (!::writePicture(output, frame, why)) {
        reportLoadFailure(std::strcmp(output, "-") == 0 ? "stdout" : output, why);
        return pictureFailedExitCode;
    }
    return 0;
}
