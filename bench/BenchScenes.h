// The data the first-frame programs start with: our cube, or a large generated mesh or
// texture in its place, each laid out the way the program finds its data (a run directory
// beside a Torvex/ of its own).
#pragma once

#include <span>
#include <string>

#include "bench/BenchSetup.h"
#include "bench/ChildProcess.h"

struct Scene {
    const char* name;
    const char* mesh;     // a benchData::meshSizes name, or null for our cube
    const char* texture;  // a benchData::textureSizes name, or null for our texture
};

std::span<const Scene> scenes();

// Lays out dataDirectory/scenes/NAME/ from the committed data (../Torvex/ from the
// benchmark's working directory) and the generated files, linked where the file system
// allows; returns its run directory, or an empty string with failure saying why.
std::string arrangeScene(const Scene& scene, const BenchSetup& setup, std::string& failure);

// Starts program (a file name beside the benchmark) in the scene's run directory; it
// reports through bench/FirstFrameReport.cpp. frames > 0 asks for the cost of that many
// frames after the first.
// input names what a user does meanwhile (TORVEX_BENCH_INPUT: orbit, paused, minimized).
bool runFirstFrame(const BenchSetup& setup, const std::string& runDirectory, const char* program,
                   int frames, ChildResult& result, const char* input = nullptr);
