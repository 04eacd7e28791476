#pragma once
// The real display, through SDL2: top-level windows as SDL windows (full screen, ordinary, or
// drawing into a foreign X11 window), frames copied onto them, input turned into the
// platform's messages, and dialogs and message boxes painted with a real font.

#include <memory>
#include <string>

#include "platform/win32/DisplayBackend.h"

class SdlDisplay : public DisplayBackend {
public:
    SdlDisplay();
    ~SdlDisplay() override;

    // Starts SDL's video; false, with the reason, when there is no display to use.
    bool open(std::string& why);

    bool attach(WindowObject& window) override;
    void detach(WindowObject& window) override;
    bool present(WindowObject& window, const FrameView& frame) override;
    void invalidate(WindowObject& window) override;
    bool waitEvents(DWORD timeoutMs) override;
    FontMetrics fontMetrics(const char* fontName, int pointSize) override;
    void textExtent(const char* fontName, int pointSize, const char* text, int maxWidth, int& width,
                    int& height) override;
    bool showsWindows() const override { return true; }

private:
    struct State;
    std::unique_ptr<State> state;
};
