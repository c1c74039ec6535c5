// What the user does while the model is shown: the view's keys and mouse, pause,
// screenshot, full screen, the window's size and files dropped on it.
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "app/AppTexts.h"
#include "app/Application.h"
#include "app/Console.h"
#include "app/NarrowPath.h"
#include "app/OverlayLines.h"
#include "app/SceneReport.h"
#include "app/Screenshot.h"
#include "app/WindowCaption.h"
#include "gl/FramePixels.h"
#include "import/ImageReader.h"
#include "platform/EndRequest.h"
#include "platform/FullPath.h"
#include "platform/LoadFailure.h"
#include "platform/Utf8Path.h"
#include "scene/AnimationPlayer.h"
#include "scene/SceneRenderer.h"

namespace {

// lParam's bits of a key message: the key was already down (a repeat), and Alt is held.
constexpr LPARAM repeatBit = LPARAM{1} << 30;
constexpr LPARAM altBit = LPARAM{1} << 29;

constexpr std::size_t captionCapacity = 1024;

// How long the caption says what the user's last action came to before naming the model alone.
constexpr double captionNoteSeconds = 4.0;

bool isRepeat(LPARAM flags) {
    return (flags & repeatBit) != 0;
}

}  // namespace

bool Application::onKeyDown(WPARAM key, LPARAM flags) {
    if (!renderer) return false;
    // The user's next action takes down what the caption said of the last.
    if (!isRepeat(flags)) endCaptionNote();
    switch (key) {
        case VK_ESCAPE:
            // The press, not the key's being down: one held from before the window came is
            // still repeating, and does not end the run.
            if (!isRepeat(flags)) escapePressed = true;
            return true;
        case VK_LEFT:
            renderer->turnStep(-1, 0);
            break;
        case VK_RIGHT:
            renderer->turnStep(1, 0);
            break;
        case VK_UP:
            renderer->turnStep(0, 1);
            break;
        case VK_DOWN:
            renderer->turnStep(0, -1);
            break;
        case 'R':
            renderer->resetView();
            break;
        // The toggles and the shot act once per press, not again while the key repeats.
        case VK_SPACE:
            if (!isRepeat(flags)) {
                paused = !paused;
                motion.hold(paused);
            }
            break;
        case 'A':
            if (isRepeat(flags) || !stepAnimation()) return false;
            break;
        case 'C':
            if (isRepeat(flags) || !stepCamera()) return false;
            break;
        case 'G':
        case 'X':
        case 'E':
        case 'N':
        case 'H':
            if (!isRepeat(flags)) toggleMark(key);
            break;
        case VK_F11:
            if (!isRepeat(flags)) toggleFullScreen();
            break;
        case VK_F12:
            if (!isRepeat(flags)) screenshotWanted = true;
            break;
        default:
            return false;
    }
    frameWanted = true;
    return true;
}

bool Application::onSystemKeyDown(WPARAM key, LPARAM flags) {
    if (key != VK_RETURN || (flags & altBit) == 0 || !renderer) return false;
    if (!isRepeat(flags)) toggleFullScreen();
    frameWanted = true;
    return true;
}

void Application::onMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    const ViewCommand command = viewInput.onMessage(message, wParam, lParam);
    // While a drag lasts the window holds the mouse, so the release comes back even from
    // outside it.
    if (viewInput.isDragging()) {
        if (GetCapture() != window) SetCapture(window);
    } else if (GetCapture() == window) {
        ReleaseCapture();
    }
    if (!renderer) return;
    if (command.kind != ViewCommand::Kind::none) endCaptionNote();
    switch (command.kind) {
        case ViewCommand::Kind::none:
            return;
        case ViewCommand::Kind::orbit:
            renderer->orbit(command.dx, command.dy);
            break;
        case ViewCommand::Kind::pan:
            renderer->pan(command.dx, command.dy);
            break;
        case ViewCommand::Kind::zoom:
            renderer->zoom(command.dx);
            break;
        case ViewCommand::Kind::reset:
            renderer->resetView();
            break;
    }
    frameWanted = true;
}

void Application::onSize(WPARAM kind, int width, int height) {
    minimized = kind == SIZE_MINIMIZED;
    if (minimized || !renderer) return;
    renderer->resize(width, height);
    frameWanted = true;
}

// The first model and the first picture among the files: the model replaces the one
// shown, then the picture goes on it.
void Application::onDropFiles(HDROP drop) {
    std::string model;
    std::string picture;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::vector<wchar_t> wide(length + 1);
        if (length == 0 || DragQueryFileW(drop, i, wide.data(), length + 1) != length) continue;
        std::vector<char> path(pathCapacity);
        if (!toNarrowPath(wide.data(), path.data(), path.size())) {
            noteLine("torvex: a dropped file's name cannot be used");
            continue;
        }
        std::string& slot = isImageFile(path.data()) ? picture : model;
        if (slot.empty()) slot = path.data();
    }
    DragFinish(drop);
    if (!renderer) return;
    endCaptionNote();
    if (!model.empty()) openDropped(model.c_str());
    if (!picture.empty()) openDropped(picture.c_str());
}

void Application::openDropped(const char* path) {
    SceneFailure failure;
    const bool picture = isImageFile(path);
    const bool opened =
        picture ? renderer->openTexture(path, failure) : renderer->openModel(path, failure);
    frameWanted = true;
    if (!opened) {
        // The line goes on stderr; the caption or a box repeats it.
        LoadFailure why;
        reportOpenFailure(path, failure, why);
        char line[loadFailureLineCapacity];
        formatLoadFailure(path, why, line);
        // Asked to end while it loaded: the quit that ends the loop is already queued.
        if (!endRequest::wasAsked()) showFailure(line);
        return;
    }
    if (!picture) {
        reportLoadWarnings(path, renderer->loadWarnings());
        applyMotionChoices(path, false);
        std::snprintf(shownModel, sizeof shownModel, "%s", path);
        showCaption(nullptr);
        writeOverlayLines();
        if (options->watch) modelWatch.watch(renderer->modelFiles(), secondsNow());
    }
}

void Application::readModelAgain() {
    if (renderer->modelFiles().empty()) return;
    const std::string path = renderer->modelFiles().front();
    const int animation = renderer->chosenAnimation();
    SceneFailure failure;
    if (renderer->reopenModel(failure)) {
        modelWatch.readSucceeded(renderer->modelFiles(), secondsNow());
        reportLoadWarnings(path.c_str(), renderer->loadWarnings());
        // The animation chosen plays on, on its clock, where the model still has it.
        const bool kept = animation == AnimationPlayer::allAnimations ||
                          animation == AnimationPlayer::noAnimation ||
                          (animation >= 0 && std::size_t(animation) < renderer->animationCount());
        renderer->chooseAnimation(
            kept ? animation : (renderer->animationCount() > 0 ? 0 : AnimationPlayer::noAnimation));
        frameWanted = true;
        showCaptionNote("read again");
        return;
    }
    // Caught half written, or between an exporter's files: tried again a moment on.
    if (!modelWatch.readFailed(secondsNow()) || endRequest::wasAsked()) return;
    LoadFailure why;
    reportOpenFailure(path.c_str(), failure, why);
    char line[loadFailureLineCapacity];
    formatLoadFailure(path.c_str(), why, line);
    showFailure(line);
}

void Application::markCaptionNote() {
    captionNoted = true;
    captionNoteEnds = secondsNow() + captionNoteSeconds;
}

void Application::endCaptionNote() {
    if (!captionNoted) return;
    captionNoted = false;
    showCaption(nullptr);
}

void Application::expireCaptionNote() {
    if (secondsNow() >= captionNoteEnds) endCaptionNote();
}

void Application::applyViewerOptions() {
    renderer->showGrid(options->grid);
    renderer->showAxes(options->axes);
    renderer->showEdges(options->edges);
    renderer->choosePointSize(options->pointSize);
    renderer->chooseFirstView(options->firstView);
}

bool Application::toggleMark(WPARAM key) {
    switch (key) {
        case 'G':
            renderer->showGrid(!renderer->gridShown());
            return true;
        case 'X':
            renderer->showAxes(!renderer->axesShown());
            return true;
        case 'E':
            renderer->showEdges(!renderer->edgesShown());
            return true;
        case 'N':
            statusLineShown = !statusLineShown;
            frameRate.restart();
            break;
        case 'H':
            keyListShown = !keyListShown;
            break;
        default:
            return false;
    }
    writeOverlayLines();
    return true;
}

void Application::writeOverlayLines() {
    std::vector<std::string> lines;
    if (statusLineShown) {
        const char* path = shownModel[0] != '\0' ? shownModel : sceneFiles->model;
        lines.push_back(overlayStatusLine(path, renderer->triangleCount(), frameRate.isKnown(),
                                          frameRate.perSecond()));
    }
    if (keyListShown) {
        if (!lines.empty()) lines.emplace_back();
        for (std::string& line : keyListLines()) lines.push_back(std::move(line));
    }
    renderer->showText(std::move(lines));
}

void Application::saveScreenshot() {
    FramePixels frame;
    std::string saved;
    LoadFailure why;
    if (!renderer->readFrame(rotationAngle, frame)) {
        why.set("the frame could not be read back");
    } else if (::saveScreenshot(frame, saved, why)) {
        // Where it went, in full: the working folder is not always the one the user knows.
        std::vector<char> full(pathCapacity);
        if (fullPathOf(saved.c_str(), full.data(), full.size())) saved = full.data();
        noteLine("torvex: saved the screenshot as " + saved);
        showCaptionNote("saved " + saved);
        return;
    }
    char line[loadFailureLineCapacity];
    formatLoadFailure(saved.empty() ? "screenshot" : saved.c_str(), why, line);
    noteLine(line);
    showFailure(line);
}

void Application::showCaption(const wchar_t* caption) {
    wchar_t own[captionCapacity];
    if (!caption) {
        composeCaption(shownModel, "", own, captionCapacity);
        caption = own;
    }
    SetWindowTextW(window, caption);
}

void Application::showCaptionNote(const std::string& note) {
    wchar_t caption[captionCapacity];
    composeCaption(shownModel, note.c_str(), caption, captionCapacity);
    SetWindowTextW(window, caption);
    markCaptionNote();
}

void Application::showFailure(const char* line) {
    // "torvex: " leads the line on stderr; the caption and the box carry what follows.
    const char* shown = line + (std::strncmp(line, "torvex: ", 8) == 0 ? 8 : 0);
    wchar_t message[captionCapacity];
    if (fullScreen) {
        if (!utf8ToWindowText(shown, message, captionCapacity)) {
            std::swprintf(message, captionCapacity, L"A file could not be opened.");
        }
        MessageBoxW(window, message, appText::errorCaption, MB_OK);
        frameWanted = true;
        return;
    }
    composeCaption(shownModel, shown, message, captionCapacity);
    SetWindowTextW(window, message);
    markCaptionNote();
}
