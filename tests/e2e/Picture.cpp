/*
 * Fills a Picture either from a PNG file, decoded by libpng's simplified API, or from an X
 * screenshot, replacing its size and pixels.
 */
#include "tests/e2e/Picture.h"

#include <png.h>

#include "tests/support/XwdScreenshot.h"

bool Picture::readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return false;
    }
    // Chosen before PNG_IMAGE_SIZE, which depends on it; libpng then converts whatever the file
    // holds to three bytes per pixel.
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
        // Bytes 0x12, 0x34, 0x56 become 0x00123456.
        pixels[i] = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) |
                    rgb[3 * i + 2];
    }
    return true;
}

bool Picture::takeScreenshot() {
    return takeXwdScreenshot(w, h, pixels);
}
