// A frame as a PNG deflated by zlib at its fastest level, every row filtered by its Paeth
// predictor: the picture --output writes, in about a quarter of stb_image_write's time and
// no larger than its files.
#pragma once

#include "gl/FramePixels.h"

// Where the PNG's bytes go, a run at a time, as stb_image_write hands them over.
using PngSink = void (*)(void* context, void* data, int size);

// The frame (RGB, or RGBA where it was read with alpha; rows packed, as many as its height)
// handed to sink as one whole PNG; false, before anything is handed over, where there was
// no memory for the stream.
bool encodeQuickPng(const FramePixels& frame, PngSink sink, void* context);
