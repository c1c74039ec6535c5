// The application: owns the GL device, the key state and the scene renderer,
// sets up the window and display, and runs the frame loop; between frames it takes the
// user's input: the view's mouse and keys, pause, screenshot, size, full screen, drops.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "app/EarlyImport.h"
#include "app/FrameRate.h"
#include "app/KeyState.h"
#include "app/ModelWatch.h"
#include "app/MotionClock.h"
#include "app/PerformanceClock.h"
#include "app/StartOptions.h"
#include "app/ViewInput.h"
#include "platform/win32.h"
#include "scene/SceneFiles.h"

#include "gl/GlDevice.h"
#include "scene/SceneRenderer.h"

class Application {
public:
    // What the command line asked for; a run with no options until set.
    void setOptions(const StartOptions& startOptions) {
        options = &startOptions;
        fullScreen = !startOptions.windowed;
    }
    // The files the scene reads; the program's own data until set.
    void setSceneFiles(const SceneFiles& files) { sceneFiles = &files; }
    bool initialize();
    void run();
    void shutdown();
    // In place of initialize and run where the command line asked for a picture: the first
    // frame written where --output says (app/PictureOutput.cpp). The exit code: 0 written,
    // 1 not, its one line on stderr said; shutdown follows all the same.
    int writePicture();

    // The window and display mode (app/WindowSetup.cpp). screenWidth and
    // screenHeight come back as the size drawn to: the screen, or the
    // window's client area when windowed.
    bool initializeWindows(GlDevice* device, int& screenWidth, int& screenHeight);
    void shutdownWindows();
    // The hidden window and its context of a picture's run, at the picture's size; never
    // shown, the display mode and cursor left alone.
    bool initializeUnseenWindow(GlDevice* device, int width, int height);

    KeyState* keyState() const { return keys.get(); }
    HWND currentWindow() const { return window; }
    const GlDevice* glDevice() const { return device.get(); }
    // Where the model's turn goes on from: the next frame turns it one step further.
    void setRotationAngle(float angle) { rotationAngle = angle; }

    // The window procedure's input (app/UserInput.cpp). Each is true when it used the message.
    bool onKeyDown(WPARAM key, LPARAM flags);
    bool onSystemKeyDown(WPARAM key, LPARAM flags);
    void onMouse(UINT message, WPARAM wParam, LPARAM lParam);
    void onCaptureLost() { viewInput.cancelDrag(); }
    void onSize(WPARAM kind, int width, int height);
    void onDropFiles(HDROP drop);
    // The window's content was lost: the next iteration draws, paused or not.
    void onPaint() { frameWanted = true; }
    // One frame from inside a modal loop (the system sizing or moving the window), where
    // the frame loop does not run.
    void drawFrameNow();

private:
    void registerWindowClass();
    HWND createAppWindow(int width, int height);
    HWND createFramedWindow(int& clientWidth, int& clientHeight);
    void enterFullScreenMode(int width, int height);
    // F11 and Alt+Enter: full screen at the desktop's size, or back to a sizable window.
    void toggleFullScreen();
    void enterFullScreen();
    void leaveFullScreen();

    // Whether the loop has nothing to draw: minimised, or paused with the picture unchanged.
    bool isIdle() const { return minimized || (paused && !frameWanted); }
    // One frame: the model's own turn (unless paused), the picture, and a screenshot asked for.
    void drawFrame();
    void saveScreenshot();
    void openDropped(const char* path);
    void showCaption(const wchar_t* caption);
    // The caption naming the model, with note after it.
    void showCaptionNote(const std::string& note);
    // What moves (app/MotionControls.cpp): the animation the command line chose for the model
    // at path, from its start, and the file's camera it chose for the first model; A steps to
    // the next animation, C to the next camera; each names what it chose in the caption.
    void applyMotionChoices(const char* path, bool atStart);
    bool stepAnimation();
    bool stepCamera();
    // The viewer's marks and lines (app/UserInput.cpp): the options' at the start, a key's
    // toggle, and the lines written over the picture (N: the file, its triangles, the frames
    // per second; H: the keys), written afresh when what they say changes.
    void applyViewerOptions();
    bool toggleMark(WPARAM key);
    void writeOverlayLines();
    // A failure of something the user did while running, whose line ("torvex: ...") is on
    // stderr: the caption repeats it or, in full screen where no caption shows, a box.
    void showFailure(const char* line);
    // --watch: the model shown read again from its files, seen as it is; a read that failed
    // for good is one line and the caption's note, the model shown staying.
    void readModelAgain();
    // A note in the caption lasts a few seconds, or until the user's next action.
    void markCaptionNote();
    void endCaptionNote();
    void expireCaptionNote();
    // Seconds on the loop's clock, for the watch and the caption's notes.
    double secondsNow() { return std::chrono::duration<double>(motionTime.now()).count(); }
    // Whether the run ends on the Escape key: the program as written ends while Escape is
    // down; any other run on its press, so a key held from before the window does not end it.
    bool escapeEnds() const {
        return options->anyGiven ? escapePressed : keys->isKeyDown(VK_ESCAPE);
    }

    static const StartOptions noOptions;
    const StartOptions* options = &noOptions;
    static const SceneFiles programFiles;
    const SceneFiles* sceneFiles = &programFiles;
    LPCWSTR applicationName = nullptr;
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    std::unique_ptr<GlDevice> device;
    std::unique_ptr<KeyState> keys;
    std::unique_ptr<SceneRenderer> renderer;
    // The model file named on the command line, read on a thread of its own from the start.
    EarlyImport earlyImport;
    // The model's angle in radians, 0 at the start: advanced once a frame by
    // the loop and drawn at by the renderer.
    float rotationAngle = 0.0f;
    // How long the model's animation has played, held with the turn.
    MotionClock motion;
    PerformanceClock motionTime;

    ViewInput viewInput;
    // The run is full screen: the display in the mode the program sets, the cursor hidden.
    bool fullScreen = true;
    bool paused = false;
    bool minimized = false;
    bool frameWanted = false;  // draw the next iteration even while paused
    bool screenshotWanted = false;
    bool escapePressed = false;
    // The files of the model shown, looked at for changes with --watch.
    ModelWatch modelWatch;
    // The caption carries a note until this time on secondsNow's clock.
    bool captionNoted = false;
    double captionNoteEnds = 0.0;
    // Where the window goes back to when full screen ends; empty until it was windowed.
    RECT windowedFrame = {};
    bool statusLineShown = false;
    bool keyListShown = false;
    FrameRate frameRate;
    // The file shown, for the caption; empty for the program's own cube.
    char shownModel[pathCapacity] = {};
};

// The one application, for the window procedure; set while the window exists.
extern Application* appHandle;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
