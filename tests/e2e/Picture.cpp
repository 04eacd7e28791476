#include "tests/e2e/Picture.h"

#include <cstdio>
#include <png.h>

namespace {
std::uint32_t bigEndian(const std::vector<unsigned char>& data, std::size_t at) {
    return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
           (std::uint32_t{data[at + 2]} << 8) | data[at + 3];
}
} // namespace

bool Picture::readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) |
                    rgb[3 * i + 2];
    }
    return true;
}

bool Picture::takeScreenshot() {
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
    return readXwd(data);
}

// An XWD dump: a header of big-endian 32-bit fields, a colour map of 12-byte entries, then the
// pixels in rows of bytesPerLine. Only the direct-colour formats of 24 and 32 bits are read.
bool Picture::readXwd(const std::vector<unsigned char>& data) {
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
