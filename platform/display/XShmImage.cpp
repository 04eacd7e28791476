#include "platform/display/XShmImage.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

bool attachFailed = false;

int noteAttachError(Display*, XErrorEvent*) {
    attachFailed = true;
    return 0;
}

} // namespace

XShmImage::~XShmImage() {
    destroy();
}

bool XShmImage::create(Display* x11, unsigned long target, int width, int height) {
    destroy();
    if (x11 == nullptr || width <= 0 || height <= 0 || !XShmQueryExtension(x11))
        return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x11, target, &attributes) || attributes.depth != 24 ||
        attributes.visual == nullptr || attributes.visual->red_mask != 0xFF0000 ||
        attributes.visual->green_mask != 0x00FF00 || attributes.visual->blue_mask != 0x0000FF)
        return false;
    XShmSegmentInfo& info = segment;
    info = XShmSegmentInfo{};
    XImage* made = XShmCreateImage(x11, attributes.visual, 24, ZPixmap, nullptr, &info,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (made == nullptr)
        return false;
    if (made->bits_per_pixel != 32 || made->bytes_per_line != width * 4 ||
        made->byte_order != LSBFirst) {
        XDestroyImage(made);
        return false;
    }
    // Only this user may use the memory: the server checks the client's own credentials.
    info.shmid =
        shmget(IPC_PRIVATE,
               static_cast<std::size_t>(made->bytes_per_line) * static_cast<std::size_t>(height),
               IPC_CREAT | 0600);
    if (info.shmid < 0) {
        XDestroyImage(made);
        return false;
    }
    void* at = shmat(info.shmid, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
        shmctl(info.shmid, IPC_RMID, nullptr);
        XDestroyImage(made);
        return false;
    }
    info.shmaddr = made->data = static_cast<char*>(at);
    info.readOnly = False;
    // A server on another host, or one that may not see this memory, answers the attach with an
    // error: heard here, not by the process-wide handler, which would end the program.
    XSync(x11, False);
    attachFailed = false;
    XErrorHandler outer = XSetErrorHandler(noteAttachError);
    const bool sent = XShmAttach(x11, &info) != 0;
    XSync(x11, False);
    XSetErrorHandler(outer);
    // The memory goes away once both sides have let go of it, even if this process ends badly.
    shmctl(info.shmid, IPC_RMID, nullptr);
    if (!sent || attachFailed) {
        shmdt(at);
        made->data = nullptr;
        XDestroyImage(made);
        return false;
    }
    display = x11;
    window = target;
    image = made;
    memory = static_cast<std::uint32_t*>(at);
    imageWidth = width;
    imageHeight = height;
    gc = XCreateGC(x11, target, 0, nullptr);
    completionType = XShmGetEventBase(x11) + ShmCompletion;
    pending = false;
    return true;
}

void XShmImage::destroy() {
    if (image == nullptr)
        return;
    settle();
    XShmDetach(display, &segment);
    XFreeGC(display, gc);
    // The server must have let go before the memory is unmapped here.
    XSync(display, False);
    shmdt(memory);
    image->data = nullptr;
    XDestroyImage(image);
    image = nullptr;
    memory = nullptr;
    gc = nullptr;
    display = nullptr;
}

void XShmImage::put(const Rect* rects, int count) {
    if (image == nullptr || count <= 0)
        return;
    for (int i = 0; i < count; ++i) {
        const Rect& r = rects[i];
        // Only the last rectangle asks for the word that it was read: the server reads them in
        // order.
        if (i == count - 1)
            lastSerial = NextRequest(display);
        XShmPutImage(display, window, gc, image, r.left, r.top, r.left, r.top,
                     static_cast<unsigned>(r.right - r.left),
                     static_cast<unsigned>(r.bottom - r.top), i == count - 1 ? True : False);
    }
    pending = true;
    XFlush(display);
}

void XShmImage::settle() {
    if (!pending || image == nullptr)
        return;
    // Normally the word came long ago and waits on the connection: it is taken from there.
    XEvent event;
    while (pending && XCheckTypedWindowEvent(display, window, completionType, &event))
        completes(event);
    if (!pending)
        return;
    // The answer to a round trip comes after the server has done everything sent before it.
    XSync(display, False);
    pending = false;
}

bool XShmImage::completes(const XEvent& event) {
    if (image == nullptr || event.type != completionType)
        return false;
    const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
    if (done.drawable != window)
        return false;
    // An older put's word says nothing of the last one.
    if (static_cast<long>(done.serial - lastSerial) >= 0)
        pending = false;
    return true;
}
