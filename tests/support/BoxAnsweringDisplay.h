#pragma once
// A headless display that claims a user sees its windows, so every message box is the real modal
// dialog. It keeps each box's caption and text, and answers the box with Enter once it has been
// open for holdNextOpenForMs on the tick clock (0: at the first wait inside it), as a user would.
// It is the window system's backend while it lives.

#include <string>
#include <vector>

#include "platform/display/HeadlessDisplay.h"
#include "platform/win32/InstalledDisplay.h"
#include "platform/win32/TickClock.h"
#include "platform/win32/WindowObject.h"

class BoxAnsweringDisplay : public HeadlessDisplay {
public:
    BoxAnsweringDisplay() { setDisplayBackend(this); }
    BoxAnsweringDisplay(const BoxAnsweringDisplay&) = delete;
    BoxAnsweringDisplay& operator=(const BoxAnsweringDisplay&) = delete;
    ~BoxAnsweringDisplay() override { setDisplayBackend(nullptr); }

    bool showsWindows() const override { return true; }

    bool attach(HWND window, const WindowPlacement& placement, const char* title, int& width,
                int& height) override {
        if (!HeadlessDisplay::attach(window, placement, title, width, height))
            return false;
        if (placement.kind == PlacementKind::Dialog) {
            captions.emplace_back(title != nullptr ? title : "");
            // The box's first control is its text.
            texts.push_back(window->children.empty() ? "" : window->children.front()->text);
            box = window;
            openedAt = tickClock().now();
            holdMs = holdNextOpenForMs;
            holdNextOpenForMs = 0;
        }
        return true;
    }
    void detach(HWND window) override {
        if (window == box)
            box = nullptr;
        HeadlessDisplay::detach(window);
    }
    bool waitEvents(std::uint32_t timeoutMs, WindowEvents& events) override {
        if (box != nullptr && tickClock().now() - openedAt >= holdMs) {
            events.post(box, WM_KEYDOWN, VK_RETURN, 0);
            box = nullptr;
            return true;
        }
        return HeadlessDisplay::waitEvents(timeoutMs, events);
    }
    bool boxOpen() const { return box != nullptr; }

    std::vector<std::string> texts;
    std::vector<std::string> captions;
    DWORD holdNextOpenForMs = 0;

private:
    HWND box = nullptr;
    DWORD openedAt = 0;
    DWORD holdMs = 0;
};
