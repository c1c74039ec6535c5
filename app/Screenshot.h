// Saving the frame the window shows as a PNG file of its own, and a picture made without a
// window as the file the user named.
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

// The frame as a PNG at path (UTF-8), replacing what has that name only once the picture
// is whole: it is written into a hidden file beside it and then given the name, so the
// file is either the whole picture or as it was. "-" is stdout, written once encoded whole.
// A frame read with alpha keeps it. On failure why says why, and no file is left behind.
bool writePicture(const std::string& path, const FramePixels& frame, LoadFailure& why);
