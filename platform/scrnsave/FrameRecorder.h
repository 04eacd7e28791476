#pragma once
// Writes every Kth presented frame of a recording into a directory as frame-NNNNNN.png and
// closes the saver window after the last frame, or when a file cannot be written.

#include <string>

#include "platform/display/FrameSink.h"

class FrameRecorder : public FrameSink {
public:
    FrameRecorder(std::string directory, int frames, int every);
    void frame(HWND window, const FrameView& frame) override;

    int presented() const { return presentedFrames; }
    int written() const { return writtenFrames; }
    // Not empty when a file could not be written: the path.
    const std::string& failedPath() const { return failed; }

private:
    std::string directory;
    int frames;
    int every;
    int presentedFrames = 0;
    int writtenFrames = 0;
    std::string failed;
    std::string path; // kept, so that a frame needs no allocation once it has grown
};
