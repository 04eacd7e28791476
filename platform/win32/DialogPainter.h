#pragma once
// Paints a dialog and its controls, in the platform's classic look, into pixels that any display
// backend can show; the backend only supplies the text, rendered in the dialog's font.

#include <cstdint>
#include <vector>

class DisplayBackend;
struct WindowObject;

class DialogPainter {
public:
    explicit DialogPainter(DisplayBackend& backend) : backend(backend) {}
    // Fills pixels with the dialog's client area, width x height of 0x00RRGGBB.
    void paint(const WindowObject& dialog, std::vector<std::uint32_t>& pixels);

private:
    DisplayBackend& backend;
};
