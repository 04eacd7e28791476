#pragma once
// The real display, through SDL2: top-level windows as SDL windows (full screen, ordinary, or
// drawing into a foreign X11 window), pixels copied onto them, input turned into the
// platform's messages, and text in a real font for the dialogs the window system paints.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/frame/DisplayBackend.h"
#include "platform/win32/WinUser.h"

union SDL_Event;
struct SDL_WindowEvent;
struct SDL_SysWMmsg;

class SdlDisplay : public DisplayBackend {
public:
    SdlDisplay();
    ~SdlDisplay() override;

    // Starts SDL's video; false, with the reason, when there is no display to use.
    bool open(std::string& why);

    bool attach(HWND window, const WindowPlacement& placement, const char* title, int& width,
                int& height) override;
    void detach(HWND window) override;
    bool present(HWND window, const FrameView& frame) override;
    bool lendPixels(HWND window, int width, int height, WindowPixels& pixels) override;
    bool waitEvents(std::uint32_t timeoutMs, WindowEvents& events) override;
    FontMetrics fontMetrics(const char* fontName, int pointSize) override;
    bool renderText(const char* fontName, int pointSize, int shrink, const char* text,
                    int wrapWidth, TextImage& image) override;
    bool showsWindows() const override { return true; }
    unsigned int screenNumber(const WindowPlacement& placement) const override;

private:
    // The first event, waited for at most timeoutMs; 0 when none came.
    int firstEvent(SDL_Event& event, std::uint32_t timeoutMs);
    // Waits on the X connection itself, at most timeoutMs, for the first event.
    int sleepOnConnection(SDL_Event& event, std::uint32_t timeoutMs);
    // Tells events what one SDL event means; true when it told something.
    bool translate(const SDL_Event& event, WindowEvents& events);
    bool windowEvent(const SDL_WindowEvent& event, WindowEvents& events);
    // An event of the window system below SDL: tells of a native window that was destroyed.
    bool systemEvent(const SDL_SysWMmsg* message, WindowEvents& events);

    struct State;
    std::unique_ptr<State> state;
};
