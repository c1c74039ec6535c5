// The application's start, frame loop and orderly stop.
#include "app/Application.h"

#include <new>

#include "app/AppTexts.h"
#include "app/KeyState.h"
#include "gl/GlDevice.h"
#include "math/Rotation.h"
#include "scene/SceneRenderer.h"

Application* appHandle = nullptr;
const StartOptions Application::noOptions;

bool Application::initialize() {
    device = new (std::nothrow) GlDevice;
    if (!device) return false;

    int screenWidth = 0;
    int screenHeight = 0;
    if (!initializeWindows(device, screenWidth, screenHeight)) {
        MessageBoxW(window, appText::windowFailed, appText::errorCaption, MB_OK);
        return false;
    }

    keys = new (std::nothrow) KeyState;
    if (!keys) return false;
    keys->initialize();

    renderer = new (std::nothrow) SceneRenderer;
    if (!renderer) return false;
    return renderer->initialize(device, window);
}

void Application::run() {
    MSG msg = {};
    for (;;) {
        // One message per frame at most: the loop never waits for input.
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (msg.message == WM_QUIT) return;
        if (keys->isKeyDown(VK_ESCAPE)) return;

        rotationAngle = advanceRotation(rotationAngle);
        if (!renderer->render()) return;
    }
}

void Application::shutdown() {
    if (renderer) {
        renderer->shutdown();
        delete renderer;
        renderer = nullptr;
    }
    delete keys;
    keys = nullptr;
    if (device) {
        device->releaseContext(window);
        delete device;
        device = nullptr;
    }
    shutdownWindows();
}
