#include "tests/support/XwdScreenshot.h"

#include <cstdio>

namespace {
std::uint32_t bigEndian(const std::vector<unsigned char>& data, std::size_t at) {
    return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
           (std::uint32_t{data[at + 2]} << 8) | data[at + 3];
}

// An XWD dump: a header of big-endian 32-bit fields, a colour map of 12-byte entries, then the
// pixels in rows of bytesPerLine. Only the direct-colour formats of 24 and 32 bits are read.
bool readXwd(const std::vector<unsigned char>& data, int& w, int& h,
             std::vector<std::uint32_t>& pixels) {
    if (data.size() < 100) {
        return false;
    }
    const std::uint32_t headerSize = bigEndian(data, 0);
    const auto width = static_cast<int>(bigEndian(data, 16));
    const auto height = static_cast<int>(bigEndian(data, 20));
    const std::uint32_t byteOrder = bigEndian(data, 28);
    const std::uint32_t bitsPerPixel = bigEndian(data, 44);
    const std::uint32_t bytesPerLine = bigEndian(data, 48);
    const std::uint32_t colours = bigEndian(data, 76);
    const std::size_t start = headerSize + static_cast<std::size_t>(colours) * 12;
    // A pixel takes bitsPerPixel / 8 bytes; a row may be padded beyond width pixels (Xvfb's
    // 24-bit screens come as three bytes a pixel in rows of four bytes a pixel).
    const std::size_t bytes = bitsPerPixel / 8;
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || width <= 0 || height <= 0 ||
        bytesPerLine < bytes * static_cast<std::size_t>(width) ||
        data.size() < start + static_cast<std::size_t>(bytesPerLine) * height) {
        return false;
    }
    w = width;
    h = height;
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &data[start + static_cast<std::size_t>(y) * bytesPerLine +
                                           static_cast<std::size_t>(x) * bytes];
            std::uint32_t value = 0;
            for (std::size_t b = 0; b < bytes; ++b) {
                const std::size_t shift = byteOrder == 0 ? b : bytes - 1 - b;
                value |= std::uint32_t{p[b]} << (8 * shift);
            }
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                   static_cast<std::size_t>(x)] = value & 0xFFFFFF;
        }
    }
    return true;
}
} // namespace

bool takeXwdScreenshot(int& width, int& height, std::vector<std::uint32_t>& pixels) {
    std::FILE* pipe = popen("xwd -root -silent", "r");
    if (pipe == nullptr) {
        return false;
    }
    std::vector<unsigned char> data;
    unsigned char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        data.insert(data.end(), buffer, buffer + got);
    }
    if (pclose(pipe) != 0) {
        return false;
    }
    return readXwd(data, width, height, pixels);
}
