#pragma once
// Dialog fonts for the SDL display: found through fontconfig by name (DejaVu Sans when the
// named family is not installed), opened with SDL_ttf at the point size on a 96 dpi screen,
// and kept open for the life of the display.

#include <memory>
#include <string>
#include <vector>

#include "platform/frame/DisplayBackend.h"

typedef struct _TTF_Font TTF_Font;

class SdlFonts {
public:
    SdlFonts();
    ~SdlFonts();
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    // Null when no font at all can be found. shrink makes it that many pixels smaller, for
    // a text that does not fit its box in the substitute font.
    TTF_Font* font(const char* name, int pointSize, int shrink = 0);
    // The dialog base units of the font: average character width and height.
    FontMetrics metrics(const char* name, int pointSize);
    // The text in black, wrapped to wrapWidth, as coverage; false, image untouched, without a
    // font or when SDL_ttf cannot render it.
    bool render(const char* name, int pointSize, int shrink, const char* text, int wrapWidth,
                TextImage& image);

private:
    struct Entry {
        std::string name;
        int pointSize;
        int shrink;
        TTF_Font* font;
        FontMetrics metrics;
    };
    std::vector<Entry> entries;
};
