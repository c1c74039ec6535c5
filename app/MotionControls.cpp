// What moves by itself and where it is seen from: the animation a model plays, chosen at the
// start and stepped through with A, and the file's cameras, stepped through with C.
#include <cstdio>
#include <string>

#include "app/Application.h"
#include "app/Console.h"
#include "scene/AnimationPlayer.h"
#include "scene/SceneRenderer.h"

namespace {

// "animation 2 of 3: Walk", "all 3 animations", "no animation".
std::string animationNote(const SceneRenderer& renderer) {
    const std::size_t count = renderer.animationCount();
    const int chosen = renderer.chosenAnimation();
    if (chosen == AnimationPlayer::allAnimations)
        return "all " + std::to_string(count) + " animations";
    if (chosen < 0 || std::size_t(chosen) >= count) return "no animation";
    std::string text = "animation " + std::to_string(chosen + 1) + " of " + std::to_string(count);
    const std::string& name = renderer.animationName(std::size_t(chosen));
    return name.empty() ? text : text + ": " + name;
}

// "camera 1 of 2: Front", or the view the program frames.
std::string cameraNote(const SceneRenderer& renderer) {
    const int chosen = renderer.chosenCamera();
    if (chosen < 0) return "the framed view";
    std::string text =
        "camera " + std::to_string(chosen + 1) + " of " + std::to_string(renderer.cameraCount());
    const std::string& name = renderer.cameraName(std::size_t(chosen));
    return name.empty() ? text : text + ": " + name;
}

}  // namespace

void Application::applyMotionChoices(const char* path, bool atStart) {
    motion.restart();
    const AnimationChoice& choice = options->animation;
    const std::size_t count = renderer->animationCount();
    switch (choice.kind) {
        case AnimationChoice::Kind::first:
            renderer->chooseAnimation(count > 0 ? 0 : AnimationPlayer::noAnimation);
            break;
        case AnimationChoice::Kind::all:
            renderer->chooseAnimation(AnimationPlayer::allAnimations);
            break;
        case AnimationChoice::Kind::none:
            renderer->chooseAnimation(AnimationPlayer::noAnimation);
            break;
        case AnimationChoice::Kind::one:
            if (std::size_t(choice.index) < count) {
                renderer->chooseAnimation(choice.index);
            } else {
                // The model still shows, as its file has it: the first animation plays.
                noteLine("torvex: " + std::string(path) + ": no animation " +
                         std::to_string(choice.index) + " (" +
                         (count == 0 ? std::string("it has none")
                                     : "it has " + std::to_string(count) + ", from 0 to " +
                                           std::to_string(count - 1)) +
                         ")" + (count > 0 ? "; the first plays" : ""));
                renderer->chooseAnimation(count > 0 ? 0 : AnimationPlayer::noAnimation);
            }
            break;
    }
    // The camera chosen on the command line is the first model's.
    if (!atStart || options->camera < 0) return;
    const std::size_t cameras = renderer->cameraCount();
    if (std::size_t(options->camera) < cameras) {
        renderer->chooseCamera(options->camera);
        return;
    }
    noteLine(
        "torvex: " + std::string(path) + ": no camera " + std::to_string(options->camera) + " (" +
        (cameras == 0
             ? std::string("it has none")
             : "it has " + std::to_string(cameras) + ", from 0 to " + std::to_string(cameras - 1)) +
        "); seen from the framed view");
}

bool Application::stepAnimation() {
    if (shownModel[0] == '\0') return false;
    const std::size_t count = renderer->animationCount();
    if (count > 0) {
        // The first, each in turn, all at once, none, and round again.
        const int chosen = renderer->chosenAnimation();
        int next = 0;
        if (chosen == AnimationPlayer::allAnimations) {
            next = AnimationPlayer::noAnimation;
        } else if (chosen >= 0 && std::size_t(chosen) + 1 < count) {
            next = chosen + 1;
        } else if (chosen >= 0) {
            next = count > 1 ? AnimationPlayer::allAnimations : AnimationPlayer::noAnimation;
        }
        renderer->chooseAnimation(next);
        motion.restart();
    }
    showCaptionNote(count > 0 ? animationNote(*renderer) : "no animations in this file");
    return true;
}

bool Application::stepCamera() {
    if (shownModel[0] == '\0') return false;
    const std::size_t count = renderer->cameraCount();
    if (count > 0) {
        const int chosen = renderer->chosenCamera();
        renderer->chooseCamera(chosen + 1 < int(count) ? chosen + 1 : -1);
    }
    showCaptionNote(count > 0 ? cameraNote(*renderer) : "no cameras in this file");
    return true;
}
