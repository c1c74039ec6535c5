// How long the program takes to get its window, 4.0 context and scene up and down
// again, against the bare platform cost of one window and context measured in
// the same run.
#include <benchmark/benchmark.h>

#include "app/Application.h"
#include "platform/probe.h"
#include "platform/win32.h"

namespace {

// The platform alone: one window and one legacy context, made and released.
void BM_BaselineWindowAndContext(benchmark::State& state) {
    probe::reset();
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TorvexBench";
    RegisterClassExW(&windowClass);
    for (auto _ : state) {
        HWND window = CreateWindowExW(0, L"TorvexBench", L"bench", WS_POPUP, 0, 0, 640, 480,
                                      nullptr, nullptr, windowClass.hInstance, nullptr);
        HDC dc = GetDC(window);
        PIXELFORMATDESCRIPTOR descriptor = {};
        SetPixelFormat(dc, 1, &descriptor);
        HGLRC context = wglCreateContext(dc);
        wglMakeCurrent(dc, context);
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
        ReleaseDC(window, dc);
        DestroyWindow(window);
    }
    UnregisterClassW(L"TorvexBench", windowClass.hInstance);
}
BENCHMARK(BM_BaselineWindowAndContext)->Unit(benchmark::kMillisecond);

// The program's start-up and teardown: class, bootstrap window and context,
// entry points, display mode, full-screen window, 4.0 context, and the scene
// (mesh, buffers, texture, shaders).
void BM_StartAndStop(benchmark::State& state) {
    probe::reset();
    for (auto _ : state) {
        Application application;
        if (!application.initialize()) state.SkipWithError("start-up failed");
        application.shutdown();
    }
}
BENCHMARK(BM_StartAndStop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
