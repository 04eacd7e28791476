/*
 * Draws a whole dialog into a pixel buffer, in the grey bevelled style of classic Windows. The
 * paint call fills the buffer with the face colour, then goes through the children in order,
 * giving each a canvas whose origin is the control's corner. Control parts are placed by the
 * geometry that the mouse handling uses too, and text comes from the display backend as a coverage
 * map that is blended over what is already there. Backgrounds therefore have to be drawn before
 * their text.
 */
#include "platform/win32/DialogPainter.h"

#include <algorithm>
#include <string>

#include "platform/frame/DisplayBackend.h"
#include "platform/win32/ControlGeometry.h"
#include "platform/win32/WindowObject.h"

namespace {
using Colour = std::uint32_t; // 0x00RRGGBB
constexpr Colour face = 0xD4D0C8;
constexpr Colour light = 0xFFFFFF;
constexpr Colour shadow = 0x808080;
constexpr Colour dark = 0x404040;
constexpr Colour black = 0x000000;
constexpr Colour white = 0xFFFFFF;

// Black text over a colour, by how much of the pixel the glyph covers.
Colour darken(Colour under, std::uint8_t coverage) {
    // Full coverage gives black and none leaves the colour alone. In between, each channel is
    // scaled: 212 at coverage 128 becomes 212 * 127 / 255 = 105.
    std::uint32_t keep = 255u - coverage;
    std::uint32_t r = ((under >> 16) & 0xFF) * keep / 255u;
    std::uint32_t g = ((under >> 8) & 0xFF) * keep / 255u;
    std::uint32_t b = (under & 0xFF) * keep / 255u;
    return (r << 16) | (g << 8) | b;
}

// One control's area of the dialog's pixels: coordinates are the control's own, and nothing is
// drawn outside the dialog.
class Canvas {
public:
    // The buffer is held by reference and must have width times height pixels, row after row; the
    // clipping below relies on these two sizes.
    Canvas(std::vector<std::uint32_t>& pixels, int width, int height, int originX, int originY)
        : pixels(pixels), width(width), height(height), originX(originX), originY(originY) {}

    void fill(int x, int y, int w, int h, Colour c) {
        // The box is cut to the dialog's edges: with the origin at 5, x at -8 and w at 10, it
        // would run from -3 to 7, so pixels 0 to 6 are filled.
        int left = std::max(originX + x, 0);
        int top = std::max(originY + y, 0);
        int right = std::min(originX + x + w, width);
        int bottom = std::min(originY + y + h, height);
        for (int row = top; row < bottom; ++row)
            std::fill_n(pixels.begin() + row * width + left, std::max(right - left, 0), c);
    }
    void frame(int x, int y, int w, int h, Colour topLeft, Colour bottomRight) {
        // The order decides the corners: the bottom and right edges come last and take the top
        // right and bottom left pixels. Light above and dark below looks raised; swapped, it looks
        // sunken.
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
    // Text wrapped to the box's width and clipped to the box; centred when asked.
    void text(const TextImage& image, int x, int y, int w, int h, bool centre) {
        // An image larger than the box gets a negative offset, so when centred it loses about as
        // much on either side.
        int left = centre ? x + (w - image.width) / 2 : x;
        int top = centre ? y + (h - image.height) / 2 : y;
        for (int row = 0; row < image.height; ++row) {
            int boxY = top + row;
            int py = originY + boxY;
            // Rows are clipped twice, to the box and to the dialog, as the box itself may reach
            // past the dialog's edge. Columns are treated the same way below.
            if (boxY < y || boxY >= y + h || py < 0 || py >= height)
                continue;
            for (int column = 0; column < image.width; ++column) {
                int boxX = left + column;
                int px = originX + boxX;
                std::uint8_t coverage = image.coverage[row * image.width + column];
                if (coverage == 0 || boxX < x || boxX >= x + w || px < 0 || px >= width)
                    continue;
                std::uint32_t& pixel = pixels[py * width + px];
                pixel = darken(pixel, coverage);
            }
        }
    }

private:
    std::vector<std::uint32_t>& pixels;
    int width;
    int height;
    int originX;
    int originY;
};

class Painter {
public:
    Painter(DisplayBackend& backend, const WindowObject& dialog, std::vector<std::uint32_t>& pixels)
        : backend(backend), dialog(dialog), pixels(pixels) {}

    void paintControl(const WindowObject& control) {
        Canvas canvas(pixels, dialog.width, dialog.height, control.x, control.y);
        // Focus is matched by address, so the control must be the dialog's own object and not a
        // copy.
        bool focused = dialog.focus == &control;
        switch (control.kind) {
        case WindowKind::Static:
            text(canvas, control.text, 0, 0, control.width, control.height, false);
            break;
        case WindowKind::PushButton:
            button(canvas, control, focused);
            break;
        case WindowKind::CheckBox:
            checkBox(canvas, control, focused);
            break;
        case WindowKind::Trackbar:
            trackbar(canvas, control, focused);
            break;
        default:
            break;
        }
    }

private:
    // A text that does not fit its box (the substitute font runs wider than the dialog's own)
    // is tried a little smaller.
    void text(Canvas& canvas, const std::string& text, int x, int y, int w, int h, bool centre) {
        if (text.empty() || w <= 0 || h <= 0)
            return;
        bool rendered = false;
        // Up to three sizes are tried, stopping at the first that is low enough: for a box 16
        // high, images of 20, 18 and 15 end with the third. If even that is too tall it is drawn
        // anyway, and the canvas cuts it off.
        for (int shrink = 0; shrink <= 2; ++shrink) {
            if (!backend.renderText(dialog.fontName.c_str(), dialog.pointSize, shrink, text.c_str(),
                                    w, image))
                break;
            rendered = true;
            if (image.height <= h)
                break;
        }
        if (rendered)
            canvas.text(image, x, y, w, h, centre);
    }

    void button(Canvas& canvas, const WindowObject& button, bool focused) {
        int w = button.width;
        int h = button.height;
        canvas.fill(0, 0, w, h, face);
        // A pressed button has a single sunken frame; a raised one has two, the inner giving the
        // softer shadow.
        if (button.pressed) {
            canvas.frame(0, 0, w, h, dark, light);
        } else {
            canvas.frame(0, 0, w, h, light, dark);
            canvas.frame(1, 1, w - 2, h - 2, face, shadow);
        }
        // The label moves one pixel right and down with the press, while the focus rectangle stays
        // in place.
        int shift = button.pressed ? 1 : 0;
        text(canvas, button.text, 3 + shift, 2 + shift, w - 6, h - 4, true);
        if (focused)
            canvas.focus(3, 3, w - 6, h - 6);
    }

    void checkBox(Canvas& canvas, const WindowObject& box, bool focused) {
        RECT square = ControlGeometry::checkBox(box);
        int size = square.right - square.left;
        // The square turns grey while the mouse holds it down, before the tick itself changes on
        // release.
        canvas.fill(square.left, square.top, size, size, box.pressed ? face : white);
        canvas.frame(square.left, square.top, size, size, shadow, light);
        canvas.frame(square.left + 1, square.top + 1, size - 2, size - 2, dark, face);
        if (box.checked == BST_CHECKED) {
            // A tick: down to the right, then up to the far corner.
            for (int i = 0; i < 7; ++i) {
                int x = square.left + 3 + i;
                // From the square's top, the seven columns start at rows 5, 6, 7, 8, 7, 6 and 5,
                // each three pixels tall, which keeps the tick inside the two frames.
                int y = i < 3 ? square.top + 5 + i : square.top + 9 - (i - 2);
                canvas.fill(x, y, 1, 3, black);
            }
        }
        // The label starts four pixels after the square, at 17. Its focus rectangle begins two
        // pixels earlier and ends at the control's right edge.
        int textLeft = size + 4;
        text(canvas, box.text, textLeft, 0, box.width - textLeft, box.height, false);
        if (focused)
            canvas.focus(textLeft - 2, 0, box.width - textLeft + 2, box.height);
    }

    static void trackbar(Canvas& canvas, const WindowObject& bar, bool focused) {
        RECT thumb = ControlGeometry::thumb(bar);
        int left = ControlGeometry::channelLeft(bar);
        int right = ControlGeometry::channelRight(bar);
        int middle = (thumb.top + thumb.bottom) / 2;
        // The channel reaches two pixels past the outermost thumb centres. It is drawn first so
        // that the thumb covers it.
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

    DisplayBackend& backend;
    const WindowObject& dialog;
    std::vector<std::uint32_t>& pixels;
    // Shared by all the texts of one paint; each rendering replaces the one before, so it has to
    // be drawn before the next is asked for.
    TextImage image;
};
} // namespace

void DialogPainter::paint(const WindowObject& dialog, std::vector<std::uint32_t>& pixels) {
    // Assigning sets both size and content, so nothing of an earlier picture remains. Negative
    // sizes count as 0, which keeps the conversion to an unsigned size from giving a huge number.
    pixels.assign(static_cast<std::size_t>(std::max(dialog.width, 0)) *
                      static_cast<std::size_t>(std::max(dialog.height, 0)),
                  face);
    Painter painter(backend, dialog, pixels);
    for (const WindowObject* control : dialog.children)
        painter.paintControl(*control);
}
