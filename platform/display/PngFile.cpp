#include "platform/display/PngFile.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <fcntl.h>
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/display/UnfinishedFileCleanup.h"

namespace {
// A failed write is reported once, by the caller, with the file's name: libpng's own message
// would only say "Write Error" first.
[[noreturn]] void quietError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void quietWarning(png_structp, png_const_charp) {}

// The part that libpng may leave through longjmp: no objects with destructors in here.
bool writeRows(std::FILE* file, const FrameView& frame, png_bytep row) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
                 static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (int y = 0; y < frame.height; ++y) {
        const std::uint32_t* source = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitch;
        for (int x = 0; x < frame.width; ++x) {
            row[3 * x + 0] = static_cast<png_byte>(source[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(source[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(source[x]);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
// A file of this name left from before (a recording killed halfway) is removed, and a link by
// that name with it, never followed: the partial file is always made afresh, by this writer.
std::FILE* createAfresh(const char* path) {
    if (unlink(path) != 0 && errno != ENOENT) {
        return nullptr;
    }
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd == -1) {
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
    }
    return file;
}
} // namespace

bool writePngFile(const char* path, const FrameView& frame) {
    if (path == nullptr || frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 ||
        frame.pitch < frame.width)
        return false;
    // Written under a name of its own and renamed once whole, so that a file by the frame's
    // name is always a complete picture, whatever stops the writing.
    const std::string partial = std::string(path) + ".partial";
    // Named for removal before it exists, so that no moment is left in which an ending signal
    // could leave it behind.
    if (!UnfinishedFileCleanup::begin(partial.c_str()))
        return false;
    std::FILE* file = createAfresh(partial.c_str());
    if (file == nullptr) {
        UnfinishedFileCleanup::end();
        return false;
    }
    std::vector<png_byte> row(static_cast<std::size_t>(frame.width) * 3);
    bool written = writeRows(file, frame, row.data());
    if (std::fclose(file) != 0)
        written = false;
    if (written && std::rename(partial.c_str(), path) != 0)
        written = false;
    if (!written)
        std::remove(partial.c_str());
    UnfinishedFileCleanup::end();
    return written;
}
