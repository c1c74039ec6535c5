// What the probe reads back from the current GL context: the presented frame
// and the objects still alive in it.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "probe/Probe.h"

namespace probe {

// The back buffer of the current context on this window, about to be presented.
Frame readBackBuffer(SDL_Window* window);

// Names of the buffers, vertex arrays, textures, shaders, programs, framebuffers and
// renderbuffers that exist in the current context, as "buffer 3".
std::vector<std::string> liveGlObjects();

}  // namespace probe
