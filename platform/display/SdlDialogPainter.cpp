/*
 * Draws a dialog in one pass: the background first, then each child control according to its kind.
 * Every control gets a Canvas whose origin is the control's corner, so the paint functions work in
 * coordinates relative to the control. Button, check box and trackbar are built from filled
 * rectangles and two-colour frames, with text and a focus mark on top. The pixels only go into the
 * surface; showing it is left to the caller.
 */
#include "platform/display/SdlDialogPainter.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "platform/display/SdlFonts.h"
#include "platform/win32/ControlGeometry.h"
#include "platform/win32/WindowObject.h"

namespace {
struct Colour {
    Uint8 r, g, b;
};
constexpr Colour face{212, 208, 200};
constexpr Colour light{255, 255, 255};
constexpr Colour shadow{128, 128, 128};
constexpr Colour dark{64, 64, 64};
constexpr Colour black{0, 0, 0};
constexpr Colour white{255, 255, 255};

// Draws relative to an origin in a surface that it borrows and never frees.
class Canvas {
public:
    Canvas(SDL_Surface* surface, int originX, int originY)
        : surface(surface), originX(originX), originY(originY) {}

    void fill(int x, int y, int w, int h, Colour c) {
        SDL_Rect rect{originX + x, originY + y, w, h};
        SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, c.r, c.g, c.b));
    }
    // The bottom and right edges are drawn last, so the top right and bottom left corners take the
    // bottomRight colour. A light topLeft with a dark bottomRight looks raised, the reverse
    // sunken.
    void frame(int x, int y, int w, int h, Colour topLeft, Colour bottomRight) {
        fill(x, y, w, 1, topLeft);
        fill(x, y, 1, h, topLeft);
        fill(x, y + h - 1, w, 1, bottomRight);
        fill(x + w - 1, y, 1, h, bottomRight);
    }
    // The dotted rectangle that marks the focused control.
    void focus(int x, int y, int w, int h) {
        for (int i = 0; i < w; i += 2) {
            fill(x + i, y, 1, 1, black);
            fill(x + i, y + h - 1, 1, 1, black);
        }
        for (int i = 0; i < h; i += 2) {
            fill(x, y + i, 1, 1, black);
            fill(x + w - 1, y + i, 1, 1, black);
        }
    }
    // Text wrapped to a width, clipped to its box; centred when asked. A text that does not
    // fit (the substitute font runs wider than the dialog's own) is tried a little smaller.
    void text(SdlFonts& fonts, const WindowObject& dialog, const std::string& text, int x, int y,
              int w, int h, bool centre) {
        // Besides having nothing to show, a negative width would turn into a huge wrap width in
        // the cast to Uint32 below.
        if (text.empty() || w <= 0 || h <= 0)
            return;
        SDL_Surface* rendered = nullptr;
        // Stops at the first size whose height fits the box. When even the last one is too tall,
        // that smallest text is drawn and clipped.
        for (int shrink = 0; shrink <= 2; ++shrink) {
            TTF_Font* font = fonts.font(dialog.fontName.c_str(), dialog.pointSize, shrink);
            // Leaving before the earlier picture is freed means that a text already rendered at a
            // larger size is still drawn.
            if (font == nullptr)
                break;
            if (rendered != nullptr)
                SDL_FreeSurface(rendered);
            rendered = TTF_RenderText_Blended_Wrapped(font, text.c_str(), SDL_Color{0, 0, 0, 255},
                                                      static_cast<Uint32>(w));
            if (rendered == nullptr || rendered->h <= h)
                break;
        }
        if (rendered == nullptr)
            return;
        // A text larger than its box gets a negative offset and loses about as much on either
        // side: 26 pixels of text in a height of 20 start 3 above the box.
        int left = centre ? x + (w - rendered->w) / 2 : x;
        int top = centre ? y + (h - rendered->h) / 2 : y;
        SDL_Rect clip{originX + x, originY + y, w, h};
        SDL_SetClipRect(surface, &clip);
        SDL_Rect target{originX + left, originY + top, rendered->w, rendered->h};
        SDL_BlitSurface(rendered, nullptr, surface, &target);
        // The clip rectangle belongs to the surface and limits fills too, so leaving it set would
        // cut off whatever is painted next.
        SDL_SetClipRect(surface, nullptr);
        SDL_FreeSurface(rendered);
    }

private:
    SDL_Surface* surface;
    int originX;
    int originY;
};

void paintButton(Canvas& canvas, SdlFonts& fonts, const WindowObject& dialog,
                 const WindowObject& button, bool focused) {
    int w = button.width;
    int h = button.height;
    canvas.fill(0, 0, w, h, face);
    if (button.pressed) {
        canvas.frame(0, 0, w, h, dark, light);
    } else {
        canvas.frame(0, 0, w, h, light, dark);
        // Only a raised button has this second, inner frame; a pressed one has a single frame with
        // the colours swapped.
        canvas.frame(1, 1, w - 2, h - 2, face, shadow);
    }
    // A pressed button's text moves one pixel right and down, as if it went in with the face.
    int shift = button.pressed ? 1 : 0;
    // The margins are 3 pixels at the sides and 2 above and below: a 75 x 23 button leaves 69 x 19
    // for the text.
    canvas.text(fonts, dialog, button.text, 3 + shift, 2 + shift, w - 6, h - 4, true);
    if (focused)
        canvas.focus(3, 3, w - 6, h - 6);
}

void paintCheckBox(Canvas& canvas, SdlFonts& fonts, const WindowObject& dialog,
                   const WindowObject& box, bool focused) {
    RECT square = ControlGeometry::checkBox(box);
    int size = square.right - square.left;
    // The square turns from white to the face colour while the box is held down.
    canvas.fill(square.left, square.top, size, size, box.pressed ? face : white);
    canvas.frame(square.left, square.top, size, size, shadow, light);
    canvas.frame(square.left + 1, square.top + 1, size - 2, size - 2, dark, face);
    if (box.checked == BST_CHECKED) {
        // A tick: down to the right, then up to the far corner.
        for (int i = 0; i < 7; ++i) {
            int x = square.left + 3 + i;
            // For i from 0 to 6 the stroke's top lies 5, 6, 7, 8, 7, 6, 5 pixels below the
            // square's top, so the turn comes at i = 3.
            int y = i < 3 ? square.top + 5 + i : square.top + 9 - (i - 2);
            canvas.fill(x, y, 1, 3, black);
        }
    }
    int textLeft = size + 4;
    canvas.text(fonts, dialog, box.text, textLeft, 0, box.width - textLeft, box.height, false);
    // The mark surrounds the text, not the square. It starts 2 pixels before the text, and the 2
    // added to the width bring its right edge to the control's own.
    if (focused)
        canvas.focus(textLeft - 2, 0, box.width - textLeft + 2, box.height);
}

void paintTrackbar(Canvas& canvas, const WindowObject& bar, bool focused) {
    RECT thumb = ControlGeometry::thumb(bar);
    int left = ControlGeometry::channelLeft(bar);
    int right = ControlGeometry::channelRight(bar);
    int middle = (thumb.top + thumb.bottom) / 2;
    // The channel is 4 pixels high, centred on the thumb, and reaches 2 pixels past both ends. It
    // is painted before the thumb, which has to cover it.
    canvas.fill(left - 2, middle - 2, right - left + 4, 4, white);
    canvas.frame(left - 2, middle - 2, right - left + 4, 4, shadow, light);
    int w = thumb.right - thumb.left;
    int h = thumb.bottom - thumb.top;
    canvas.fill(thumb.left, thumb.top, w, h, face);
    canvas.frame(thumb.left, thumb.top, w, h, light, dark);
    canvas.frame(thumb.left + 1, thumb.top + 1, w - 2, h - 2, face, shadow);
    if (focused)
        canvas.focus(0, 0, bar.width, bar.height);
}
} // namespace

void SdlDialogPainter::paint(const WindowObject& dialog, SDL_Surface* surface) {
    if (surface == nullptr)
        return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, face.r, face.g, face.b));
    // Controls are painted in list order, so where two overlap the later one ends up on top.
    for (const WindowObject* control : dialog.children) {
        Canvas canvas(surface, control->x, control->y);
        bool focused = dialog.focus == control;
        switch (control->kind) {
        case WindowKind::Static:
            canvas.text(fonts, dialog, control->text, 0, 0, control->width, control->height, false);
            break;
        case WindowKind::PushButton:
            paintButton(canvas, fonts, dialog, *control, focused);
            break;
        case WindowKind::CheckBox:
            paintCheckBox(canvas, fonts, dialog, *control, focused);
            break;
        case WindowKind::Trackbar:
            paintTrackbar(canvas, *control, focused);
            break;
        // Children of other kinds are left unpainted and show only the background.
        default:
            break;
        }
    }
}
