// The application's start, frame loop and orderly stop.
#include "app/Application.h"

#include <cstdint>
#include <cstdio>
#include <new>

#include "app/AppTexts.h"
#include "app/Console.h"
#include "app/FrameStats.h"
#include "app/KeyState.h"
#include "gl/GlDevice.h"
#include "math/Rotation.h"
#include "scene/SceneRenderer.h"

Application* appHandle = nullptr;
const StartOptions Application::noOptions;

namespace {

std::int64_t performanceCount() {
    LARGE_INTEGER count = {};
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

std::int64_t performanceFrequency() {
    LARGE_INTEGER frequency = {};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

std::int64_t fileTimeUnits(const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime);
}

// Kernel and user time of every thread of the process, the driver's among them.
std::int64_t processCpuTime() {
    FILETIME creation = {};
    FILETIME exit = {};
    FILETIME kernel = {};
    FILETIME user = {};
    if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) {
        return FrameStats::cpuUnknown;
    }
    return fileTimeUnits(kernel) + fileTimeUnits(user);
}

// The frame just presented is counted: one clock reading per frame, and once a
// second the process's CPU time and a line on stdout.
void countFrame(FrameStats& stats) {
    const std::int64_t now = performanceCount();
    if (!stats.countFrame(now)) return;
    char line[FrameStats::lineCapacity];
    stats.endPeriod(now, processCpuTime(), line);
    std::fputs(line, stdout);
    std::fflush(stdout);
}

}  // namespace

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
    FrameStats stats;
    // Without a stdout (a Windows program started from Explorer) the figures would go nowhere.
    const bool counting = options->stats && hasStream(STD_OUTPUT_HANDLE);
    if (counting) stats.start(performanceCount(), performanceFrequency(), processCpuTime());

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
        if (counting) countFrame(stats);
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
