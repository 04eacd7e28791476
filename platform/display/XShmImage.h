#pragma once
// A window's pixels in memory shared with the X server (MIT-SHM), sent without waiting.
//
// SDL's window surface waits for the server after every update (a round trip: the process
// sleeps until the answer comes and is woken for it, every frame). Here the server is asked to
// say when it has read the pixels (a completion event), and the pixels are written again only
// once it has: normally the event came long before the next frame, and nothing waits.

#include <X11/Xlib.h>
// clang-format off: the extension's header needs Xlib's first.
#include <X11/extensions/XShm.h>
// clang-format on
#include <cstdint>

class XShmImage {
public:
    struct Rect {
        int left, top, right, bottom;
    };

    XShmImage() = default;
    ~XShmImage();
    XShmImage(const XShmImage&) = delete;
    XShmImage& operator=(const XShmImage&) = delete;

    // An image of width x height for the window: false, holding none, where the server cannot
    // share memory with this process (another host, no MIT-SHM) or the window's pixels are not
    // 32-bit xRGB; the caller then draws through SDL's surface.
    bool create(Display* display, unsigned long window, int width, int height);
    // Waits until the server has read what was sent, then lets go of the memory.
    void destroy();

    bool held() const { return image != nullptr; }
    int width() const { return imageWidth; }
    int height() const { return imageHeight; }
    std::uint32_t* pixels() const { return memory; }
    int pitch() const { return imageWidth; } // in pixels

    // Sends the rectangles (within the image) to the window, and does not wait.
    void put(const Rect* rects, int count);
    // Returns once the server has read everything sent: before the pixels are written again.
    void settle();
    // Whether event is the server's word that it has read rectangles sent; the last ones read
    // end what is pending.
    bool completes(const XEvent& event);
    // Whether rectangles were sent that the server is not known to have read.
    bool sending() const { return pending; }

private:
    Display* display = nullptr;
    unsigned long window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    std::uint32_t* memory = nullptr;
    // The memory, as the server knows it; the image points at it, so it lives as long.
    XShmSegmentInfo segment{};
    int imageWidth = 0;
    int imageHeight = 0;
    int completionType = 0;
    bool pending = false;         // sent, and not known to be read yet
    unsigned long lastSerial = 0; // the request that sent the last rectangle
};
