// The GL context a WGL attribute list asks for.
#pragma once

#include <optional>

namespace sdlwin {

enum class Profile { none, core, compatibility };

struct ContextRequest {
    int major = 1;
    int minor = 0;
    Profile profile = Profile::none;
};

// What wglCreateContext makes: WGL's defaults, a legacy context.
constexpr ContextRequest legacyContext{};

// Reads a WGL_ARB_create_context list (pairs, then 0; null is empty) of the
// version and the profile. Nullopt for any other attribute, or a profile
// other than core or compatibility.
std::optional<ContextRequest> parseContextAttributes(const int* attributes);

}  // namespace sdlwin
