#pragma once
// Writing a frame as a PNG file (8-bit RGB).

#include "platform/frame/FrameView.h"

// False when the file cannot be written completely. The file appears under its name only once
// it is whole: no partial file is left behind.
bool writePngFile(const char* path, const FrameView& frame);
