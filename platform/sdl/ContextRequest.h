// The GL context a WGL attribute list asks for.
#pragma once

#include <optional>

namespace sdlwin {

enum class Profile { none, core, compatibility };

struct ContextRequest {
    int major = 1;
    int minor = 0;
    int flags = 0;  // WGL_CONTEXT_*_BIT_ARB; SDL's context flags have the same values
    Profile profile = Profile::none;
};

// What wglCreateContext makes: WGL's defaults, a legacy context.
constexpr ContextRequest legacyContext{};

// Reads a WGL_ARB_create_context list (pairs, then 0; null is empty). Nullopt
// where WGL refuses it: an unknown attribute, a version OpenGL never had, an
// unknown flag or profile, or a layer plane other than the main one.
std::optional<ContextRequest> parseContextAttributes(const int* attributes);

}  // namespace sdlwin
