#pragma once
// Paints a dialog and its controls into a window surface, in the platform's classic look.

struct SDL_Surface;
struct WindowObject;
class SdlFonts;

class SdlDialogPainter {
public:
    explicit SdlDialogPainter(SdlFonts& fonts) : fonts(fonts) {}
    void paint(const WindowObject& dialog, SDL_Surface* surface);

private:
    SdlFonts& fonts;
};
