// The application's start, frame loop and orderly stop.
#include "app/Application.h"

#include <cstdio>

#include "app/AppTexts.h"
#include "app/Console.h"
#include "app/FramePacer.h"
#include "app/FrameStats.h"
#include "app/KeyState.h"
#include "app/PerformanceClock.h"
#include "app/SceneReport.h"
#include "app/StatsOutput.h"
#include "gl/GlDevice.h"
#include "math/Rotation.h"
#include "platform/LoadFailure.h"
#include "platform/TryMake.h"

Application* appHandle = nullptr;
const StartOptions Application::noOptions;
const SceneFiles Application::programFiles;

namespace {

// The refresh rate of the mode in effect; 0 (the hardware's default) when
// the display cannot say.
DWORD displayFrequency() {
    DEVMODEW mode = {};
    mode.dmSize = sizeof(mode);
    if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) != TRUE) return 0;
    return mode.dmDisplayFrequency;
}

// The frame just presented is counted: one clock reading per frame, and once a
// second the process's CPU time and a line for stdout, which never waits on it.
void countFrame(FrameStats& stats, StatsOutput& output, const PerformanceClock& clock,
                FrameClock::Duration now) {
    if (!stats.countFrame(now)) return;
    char line[FrameStats::lineCapacity];
    stats.endPeriod(now, clock.cpuTime(), line);
    output.offer(line);
}

}  // namespace

bool Application::initialize() {
    // A model file of the user's is read while the windows and the context are made; the
    // scene takes it where it would read it, so a failure is told as late as it was.
    const bool readingAhead = earlyImport.start(*sceneFiles);
    device = tryMake<GlDevice>();
    if (!device) return false;

    int screenWidth = 0;
    int screenHeight = 0;
    if (!initializeWindows(device.get(), screenWidth, screenHeight)) {
        MessageBoxW(window, appText::windowFailed, appText::errorCaption, MB_OK);
        return false;
    }

    keys = tryMake<KeyState>();
    if (!keys) return false;
    keys->initialize();

    renderer = tryMake<SceneRenderer>();
    if (!renderer) return false;
    if (options->backgroundGiven) renderer->chooseBackground(options->background);
    applyViewerOptions();
    SceneFailure failure;
    if (!renderer->initialize(device.get(), *sceneFiles, failure,
                              readingAhead ? &earlyImport : nullptr)) {
        showStartFailure(window, failure);
        return false;
    }
    reportLoadWarnings(sceneFiles->model, renderer->loadWarnings());
    applyMotionChoices(sceneFiles->model, true);
    // A run that shows a file of the user's names it; the program's own cube keeps the
    // application's name.
    if (options->modelFile[0] != '\0') {
        std::snprintf(shownModel, sizeof shownModel, "%s", options->modelFile);
        showCaption(nullptr);
    }
    if (options->watch) modelWatch.watch(renderer->modelFiles(), secondsNow());
    return true;
}

void Application::run() {
    PerformanceClock clock;
    // Interval 1 makes every swap wait for a vertical blank; some drivers accept
    // it and do not wait, and the pacer covers for them at the display's rate.
    FramePacer pacer;
    pacer.setDisplayFrequency(displayFrequency());
    FrameStats stats;
    StatsOutput output;
    // Without a stdout (a Windows program started from Explorer) the figures would go nowhere.
    const bool counting = options->stats && hasStream(STD_OUTPUT_HANDLE) && output.start();
    if (counting) stats.start(clock.now(), clock.cpuTime());

    MSG msg = {};
    for (;;) {
        // One message per frame at most: while frames are drawn the loop never waits.
        const bool removed = PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE;
        if (removed) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (msg.message == WM_QUIT) return;
        if (escapeEnds()) return;
        if (options->watch && modelWatch.poll(secondsNow())) readModelAgain();
        if (captionNoted) expireCaptionNote();
        if (isIdle()) {
            // Nothing to draw (minimised, or paused and unchanged): the loop sleeps until a
            // message comes. Only once the queue was found empty, as a wait does not wake
            // for messages that were already there. A watch, or a note to take down, wakes
            // it a few times a second instead.
            if (!removed && (options->watch || captionNoted)) {
                clock.sleep(std::chrono::milliseconds(50));
            } else if (!removed) {
                WaitMessage();
            }
            continue;
        }

        drawFrame();
        pacer.afterSwap(clock);
        if (counting) countFrame(stats, output, clock, clock.now());
    }
}

void Application::drawFrame() {
    if (!paused && options->turn) rotationAngle = advanceRotation(rotationAngle);
    if (renderer->animates()) renderer->poseAt(motion.secondsAt(motionTime.now()));
    frameWanted = false;
    renderer->render(rotationAngle);
    // Drawn all the same, straight into the window: a line says why, once, and no box.
    if (const LoadFailure* refusal = renderer->takeMultisampleRefusal()) {
        reportLoadFailure("multisampling off", *refusal);
    }
    if (const LoadFailure* refusal = renderer->takeOverlayRefusal()) {
        reportLoadFailure("grid, axes, edges and text off", *refusal);
    }
    if (statusLineShown && frameRate.countFrame(motionTime.now())) writeOverlayLines();
    if (screenshotWanted) {
        screenshotWanted = false;
        saveScreenshot();
    }
}

void Application::drawFrameNow() {
    if (renderer && !minimized) drawFrame();
}

void Application::shutdown() {
    // A start that failed before the scene took its model still waits for its reading.
    earlyImport.finish();
    if (renderer) {
        renderer->shutdown();
        renderer.reset();
    }
    keys.reset();
    if (device) {
        device->releaseContext(window);
        device.reset();
    }
    shutdownWindows();
}
