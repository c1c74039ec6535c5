// The application: owns the GL device, the key state and the scene renderer,
// sets up the window and display, and runs the frame loop.
#pragma once

#include "app/StartOptions.h"
#include "platform/win32.h"
#include "scene/SceneFiles.h"

class GlDevice;
class KeyState;
class SceneRenderer;

class Application {
public:
    // What the command line asked for; a run with no options until set.
    void setOptions(const StartOptions& startOptions) { options = &startOptions; }
    // The files the scene reads; the program's own data until set.
    void setSceneFiles(const SceneFiles& files) { sceneFiles = &files; }
    bool initialize();
    void run();
    void shutdown();

    // The window and display mode (app/WindowSetup.cpp). screenWidth and
    // screenHeight come back as the size drawn to: the screen, or the
    // window's client area when windowed.
    bool initializeWindows(GlDevice* device, int& screenWidth, int& screenHeight);
    void shutdownWindows();

    KeyState* keyState() const { return keys; }
    HWND currentWindow() const { return window; }
    const GlDevice* glDevice() const { return device; }
    // Where the model's turn goes on from: the next frame turns it one step further.
    void setRotationAngle(float angle) { rotationAngle = angle; }

private:
    void registerWindowClass();
    HWND createAppWindow(int width, int height);
    HWND createFramedWindow(int& clientWidth, int& clientHeight);
    void enterFullScreenMode(int width, int height);

    static const StartOptions noOptions;
    const StartOptions* options = &noOptions;
    static const SceneFiles programFiles;
    const SceneFiles* sceneFiles = &programFiles;
    LPCWSTR applicationName = nullptr;
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    GlDevice* device = nullptr;
    KeyState* keys = nullptr;
    SceneRenderer* renderer = nullptr;
    // The model's angle in radians, 0 at the start: advanced once a frame by
    // the loop and drawn at by the renderer.
    float rotationAngle = 0.0f;
};

// The one application, for the window procedure; set while the window exists.
extern Application* appHandle;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
