// The clip distances every context the program makes is given: the window's and a picture's.
#pragma once

constexpr float SCREEN_DEPTH = 1000.0f;  // far clip distance
constexpr float SCREEN_NEAR = 0.1f;      // near clip distance
