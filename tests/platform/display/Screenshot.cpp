#include "tests/platform/display/Screenshot.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {
std::uint32_t bigEndian(const std::vector<unsigned char>& data, std::size_t at) {
    return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
           (std::uint32_t{data[at + 2]} << 8) | data[at + 3];
}
} // namespace

bool Screenshot::take() {
    std::FILE* pipe = popen("xwd -root -silent", "r");
    if (pipe == nullptr)
        return false;
    std::vector<unsigned char> data;
    unsigned char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        data.insert(data.end(), buffer, buffer + got);
    if (pclose(pipe) != 0 || data.size() < 100)
        return false;
    // The header is big-endian 32-bit fields; the pixels follow the header and the colour map.
    std::uint32_t headerSize = bigEndian(data, 0);
    int width = static_cast<int>(bigEndian(data, 16));
    int height = static_cast<int>(bigEndian(data, 20));
    std::uint32_t byteOrder = bigEndian(data, 28);
    std::uint32_t bitsPerPixel = bigEndian(data, 44);
    std::uint32_t bytesPerLine = bigEndian(data, 48);
    std::uint32_t colours = bigEndian(data, 76);
    std::size_t start = headerSize + static_cast<std::size_t>(colours) * 12;
    // A pixel takes bitsPerPixel / 8 bytes; a line may be padded beyond its pixels, so lines
    // are bytesPerLine apart (Xvfb's 24-bit screens pack three bytes a pixel in longer lines).
    const std::size_t bytes = bitsPerPixel / 8;
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || width <= 0 ||
        bytesPerLine < bytes * static_cast<std::size_t>(width) ||
        data.size() < start + static_cast<std::size_t>(bytesPerLine) * height)
        return false;
    w = width;
    h = height;
    pixels.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &data[start + static_cast<std::size_t>(y) * bytesPerLine +
                                           static_cast<std::size_t>(x) * bytes];
            std::uint32_t value = 0;
            for (std::size_t b = 0; b < bytes; ++b) {
                std::size_t shift = byteOrder == 0 ? b : bytes - 1 - b;
                value |= std::uint32_t{p[b]} << (8 * shift);
            }
            pixels[static_cast<std::size_t>(y) * w + x] = value & 0xFFFFFF;
        }
    }
    return true;
}

int Screenshot::distinctColours(int x, int y, int width, int height) const {
    std::set<std::uint32_t> seen;
    for (int row = std::max(0, y); row < std::min(h, y + height); ++row) {
        for (int column = std::max(0, x); column < std::min(w, x + width); ++column)
            seen.insert(pixels[static_cast<std::size_t>(row) * w + column]);
    }
    return static_cast<int>(seen.size());
}

std::uint32_t Screenshot::pixel(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * w + x];
}
