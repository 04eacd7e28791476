/*
 * Counts presented frames, passes every Kth to the PNG writer and asks the window to close at the
 * limit or the first failed write, after which further frames are ignored.
 */
#include "platform/scrnsave/FrameRecorder.h"

#include <cstdio>

#include "platform/display/PngFile.h"
#include "platform/win32/WinUser.h"

FrameRecorder::FrameRecorder(std::string directory, int frames, int every)
    : directory(std::move(directory)), frames(frames), every(every) {
    path.reserve(this->directory.size() + 32);
}

void FrameRecorder::frame(HWND window, const FrameView& view) {
    if (presentedFrames >= frames || !failed.empty())
        return;
    ++presentedFrames;
    // With every = 10 and frames = 300, frames 10, 20 and so on to 300 are written: 30 files.
    if (presentedFrames % every == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", presentedFrames);
        path.assign(directory).append(name);
        if (writePngFile(path.c_str(), view))
            ++writtenFrames;
        else
            failed = path;
    }
    if (presentedFrames >= frames || !failed.empty())
        PostMessageA(window, WM_CLOSE, 0, 0);
}
