// What went wrong when the scene started or opened a file: what the program tells the user
// (app/ writes the line and shows the boxes; the scene itself never does).
#pragma once

#include <string>

#include "platform/LoadFailure.h"
#include "platform/PathCapacity.h"

struct SceneFailure {
    // Which of the scene's objects could not be made: the box the start shows for it.
    enum class Object { none, model, shader };
    // The shader's own box, shown before the renderer's.
    enum class ShaderBox { none, compile, link };

    Object object = Object::none;
    ShaderBox shaderBox = ShaderBox::none;
    // The file that failed ("" where none was named, as for storage that could not be had)
    // and why; an empty reason writes no line.
    char file[pathCapacity] = {};
    LoadFailure reason;
    // What follows the line as it is: a compiler's log that had nowhere else to go.
    std::string detail;
    // The file is one the user named (a model, or a picture put on it): its box adds the
    // reason.
    bool fileNamed = false;

    void set(const char* path, const LoadFailure& why);
    // Why opening path failed, in words that name the file that failed where it is not
    // path itself (a model's texture); "could not be read" where no reason was given.
    LoadFailure reasonFor(const char* path) const;
};
