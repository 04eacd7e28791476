#pragma once
// Writing a frame as a PNG file (8-bit RGB).

#include "platform/frame/FrameView.h"

// False when the file cannot be written completely. The file is written as "<path>.partial",
// made afresh (a leftover of that name, a link included, is removed first, never written
// through), and appears under its name only once it is whole: no partial file is left behind,
// also when a signal ends the process meanwhile (UnfinishedFileCleanup).
bool writePngFile(const char* path, const FrameView& frame);
