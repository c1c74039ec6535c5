// Saving the frame the window shows as a PNG file of its own.
#pragma once

#include <ctime>
#include <string>

#include "gl/FramePixels.h"
#include "platform/LoadFailure.h"

// Writes the frame as torvex-YYYYMMDD-HHMMSS.png (local time) in the working folder, as
// torvex-YYYYMMDD-HHMMSS-2.png, -3, ... where a shot of that second is there already: a
// file is never replaced. savedPath is the name written, or on failure the name tried;
// a failure leaves no file behind, and why says why.
bool saveScreenshot(const FramePixels& frame, std::string& savedPath, LoadFailure& why);

// The same in folder (UTF-8; empty for the working folder), named for this local time.
bool saveScreenshotIn(const std::string& folder, const std::tm& localTime, const FramePixels& frame,
                      std::string& savedPath, LoadFailure& why);

// The name of the shot taken at this local time: the nth of its second (2 and on add "-n").
std::string screenshotName(const std::tm& localTime, int nth);
