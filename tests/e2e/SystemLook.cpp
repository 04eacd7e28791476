/*
 * Visits the pixels of a rectangle that lie inside the picture and sorts them by place and colour.
 * Those in the central square can count only as star pixels; those outside count as lit when
 * bright enough, and lit ones may also count as bluish or greenish.
 */
#include "tests/e2e/SystemLook.h"

#include <algorithm>
#include <cstdlib>

namespace {
int red(std::uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF);
}
int green(std::uint32_t p) {
    return static_cast<int>((p >> 8) & 0xFF);
}
int blue(std::uint32_t p) {
    return static_cast<int>(p & 0xFF);
}
} // namespace

std::string SystemLook::describe() const {
    return "star pixels " + std::to_string(starPixels) + ", lit around " +
           std::to_string(litAround) + ", bluish " + std::to_string(bluishAround) + ", greenish " +
           std::to_string(greenishAround);
}

SystemLook lookAtSystem(const Picture& picture, int left, int top, int width, int height) {
    SystemLook look;
    const int centreX = left + width / 2;
    const int centreY = top + height / 2;
    // A width of 1280 gives 64; below 180 the minimum of 8 takes over.
    const int half = std::max(8, width / 20);
    const int right = std::min(picture.width(), left + width);
    const int bottom = std::min(picture.height(), top + height);
    // The loops are clipped to the picture because pixel() does no bounds check, while the centre
    // stays that of the full rectangle.
    for (int y = std::max(0, top); y < bottom; ++y) {
        for (int x = std::max(0, left); x < right; ++x) {
            const std::uint32_t p = picture.pixel(x, y);
            const int r = red(p);
            const int g = green(p);
            const int b = blue(p);
            const bool central = std::abs(x - centreX) <= half && std::abs(y - centreY) <= half;
            if (central) {
                // The star's own light is green. Planets passing close add theirs and may pale it,
                // up to white, but never push green below another channel.
                if (g >= 192 && g >= r && g >= b) {
                    ++look.starPixels;
                }
                continue;
            }
            if (std::max({r, g, b}) < 96) {
                continue;
            }
            ++look.litAround;
            // With green at 100, blue must reach 132. White or grey light passes neither test and
            // adds to litAround alone.
            if (b >= g + 32) {
                ++look.bluishAround;
            }
            if (g >= b + 32) {
                ++look.greenishAround;
            }
        }
    }
    return look;
}
