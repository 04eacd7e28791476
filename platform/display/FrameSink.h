#pragma once
// Where a backend hands every presented frame besides showing it: a recorder writing files,
// or a test looking at frames.

#include "platform/frame/WindowPresenter.h"

class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void frame(HWND window, const FrameView& frame) = 0;
};
