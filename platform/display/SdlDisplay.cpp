#include "platform/display/SdlDisplay.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <SDL2/SDL_ttf.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <poll.h>
#include <string>
#include <vector>

#include "platform/display/ForeignWindow.h"
#include "platform/display/SdlFonts.h"
#include "platform/display/SdlInputMessage.h"
#include "platform/display/XConnectionWatch.h"
#include "platform/display/XDisplayProbe.h"
#include "platform/display/XShmImage.h"
#include "platform/win32/WinUser.h"

namespace {
struct NativeWindow {
    SDL_Window* sdl;
    HWND window;
    unsigned long xid; // the X11 window, 0 on other drivers
    bool foreign;
    bool fullScreen;
    bool hadFocus;
    // The frame the window surface and the screen hold, for a frame that follows it to update
    // only what changed; null source: unknown (nothing shown yet, exposed, or another size).
    const void* shownSource = nullptr;
    std::uint64_t shownSerial = 0;
    // What holds the pixels the screen shows a frame of: SDL's surface, or the shared image's
    // pixels; null when nothing does.
    const void* shownTarget = nullptr;
    std::vector<SDL_Rect> updates; // room for the rectangles of one frame
    // On X, the window's pixels in memory shared with the server, in place of SDL's surface;
    // refused: none can be had, and SDL's surface shows the frames.
    XShmImage shared;
    bool sharedRefused = false;
    std::vector<XShmImage::Rect> sharedUpdates;
};

// Calls visit(left, top, right, bottom) for each rectangle the frame names as changed, within
// the frame, the last one first. A copy then goes bottom row first (see copyPixels): a frame is
// drawn from the top down, so its last rows are the ones still in the processor's cache, and
// the copy ends at the top, where the next frame starts drawing. Measured against the top-down
// copy, side by side in -root at the default settings: 0.975x of the saver's processor time.
template <class Visit> void forEachChanged(const FrameView& frame, Visit&& visit) {
    for (int i = frame.changedCount - 1; i >= 0; --i) {
        const FrameRect& r = frame.changed[i];
        const int left = std::max(r.left, 0);
        const int top = std::max(r.top, 0);
        const int right = std::min(r.right, frame.width);
        const int bottom = std::min(r.bottom, frame.height);
        if (left < right && top < bottom)
            visit(left, top, right, bottom);
    }
}

// Whether frame follows the one the screen shows from target, which still holds it, so that only
// the rectangles it names as changed need copying and sending: at most room of them.
bool followsShown(const NativeWindow& native, const FrameView& frame, bool sameSize,
                  const void* target, std::size_t room) {
    return frame.changed != nullptr && frame.source != nullptr && sameSize &&
           frame.source == native.shownSource && frame.serial == native.shownSerial + 1 &&
           target == native.shownTarget && static_cast<std::size_t>(frame.changedCount) <= room;
}

// Copies the rows [top, bottom) of columns [left, right) of frame into pixels of the frame's own
// format, the last row first (see forEachChanged).
void copyRows(const FrameView& frame, std::uint32_t* pixels, int pitch, int left, int top,
              int right, int bottom) {
    for (int y = bottom - 1; y >= top; --y)
        std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * pitch + left,
                    frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitch + left,
                    static_cast<std::size_t>(right - left) * 4);
}

// Copies the rows [top, bottom) of columns [left, right) of frame to surface, the last row
// first (see forEachChanged).
void copyPixels(const FrameView& frame, SDL_Surface* surface, int left, int top, int right,
                int bottom) {
    auto* target = static_cast<Uint8*>(surface->pixels);
    const int width = right - left;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->pitch % 4 == 0) {
        copyRows(frame, static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4, left, top,
                 right, bottom);
    } else {
        SDL_ConvertPixels(width, bottom - top, SDL_PIXELFORMAT_RGB888,
                          frame.pixels + static_cast<std::ptrdiff_t>(top) * frame.pitch + left,
                          frame.pitch * 4, surface->format->format,
                          target + static_cast<std::ptrdiff_t>(top) * surface->pitch +
                              left * surface->format->BytesPerPixel,
                          surface->pitch);
    }
}

// The window's pixels shared with the X server, at its size: made, or made again when the size
// changed; null where SDL's surface shows its frames.
XShmImage* sharedImage(Display* x11, NativeWindow* native) {
    if (native->sharedRefused || native->xid == 0 || x11 == nullptr)
        return nullptr;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(native->sdl, &width, &height);
    XShmImage& shared = native->shared;
    if (shared.held() && shared.width() == width && shared.height() == height)
        return &shared;
    native->shownTarget = nullptr; // new pixels: the screen shows nothing of them
    try {
        native->sharedUpdates.resize(static_cast<std::size_t>(std::max(height, 1)));
    } catch (const std::bad_alloc&) {
        shared.destroy();
        return nullptr;
    }
    if (!shared.create(x11, native->xid, width, height)) {
        native->sharedRefused = true;
        return nullptr;
    }
    return &shared;
}

bool presentShared(NativeWindow* native, XShmImage& shared, const FrameView& frame) {
    const bool sameSize = frame.width == shared.width() && frame.height == shared.height();
    const bool follows =
        followsShown(*native, frame, sameSize, shared.pixels(), native->sharedUpdates.size());
    const bool inPlace =
        sameSize && frame.pixels == shared.pixels() && frame.pitch == shared.pitch();
    if (!inPlace)
        shared.settle(); // the pixels are written below
    std::vector<XShmImage::Rect>& updates = native->sharedUpdates;
    int count = 0;
    if (follows) {
        forEachChanged(frame, [&](int left, int top, int right, int bottom) {
            if (!inPlace)
                copyRows(frame, shared.pixels(), shared.pitch(), left, top, right, bottom);
            updates[static_cast<std::size_t>(count++)] = {left, top, right, bottom};
        });
    } else {
        if (!inPlace) {
            const int width = std::min(frame.width, shared.width());
            const int height = std::min(frame.height, shared.height());
            if (width < shared.width() || height < shared.height())
                std::memset(shared.pixels(), 0,
                            static_cast<std::size_t>(shared.pitch()) * shared.height() * 4);
            copyRows(frame, shared.pixels(), shared.pitch(), 0, 0, width, height);
        }
        updates[static_cast<std::size_t>(count++)] = {0, 0, shared.width(), shared.height()};
    }
    shared.put(updates.data(), count);
    native->shownSource = sameSize ? frame.source : nullptr;
    native->shownSerial = frame.serial;
    native->shownTarget = shared.pixels();
    return true;
}

} // namespace

struct SdlDisplay::State {
    bool open = false;
    SdlFonts* fonts = nullptr;
    // The X connection SDL draws through, once a window has shown it; null on other drivers.
    Display* x11 = nullptr;
    std::vector<NativeWindow*> windows;

    NativeWindow* byId(Uint32 id) {
        SDL_Window* sdl = SDL_GetWindowFromID(id);
        for (NativeWindow* w : windows) {
            if (w->sdl == sdl)
                return w;
        }
        return windows.empty() || id != 0 ? nullptr : windows.back();
    }
    NativeWindow* byHandle(HWND window) {
        for (NativeWindow* w : windows) {
            if (w->window == window)
                return w;
        }
        return nullptr;
    }
    NativeWindow* byXid(unsigned long xid) {
        for (NativeWindow* w : windows) {
            if (xid != 0 && w->xid == xid)
                return w;
        }
        return nullptr;
    }
};

namespace {
// SDL falls back on drivers that show nothing when it finds no screen. They stand for a display
// only when the user asked for one by name.
bool isRealDisplay(const char* driver) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && *asked != '\0')
        return true;
    return driver != nullptr && std::strcmp(driver, "offscreen") != 0 &&
           std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "evdev") != 0;
}
// SDL tries Wayland after X. When Wayland's client library cannot even look for a compositor
// (no XDG_RUNTIME_DIR to find its socket in), it says so on standard error, before the saver's
// own line about the display. SDL then is not let try it; a user's SDL_VIDEODRIVER still wins.
void leaveOutUnreachableWayland() {
    auto absolute = [](const char* name) {
        const char* value = SDL_getenv(name);
        return value != nullptr && value[0] == '/';
    };
    const char* socket = SDL_getenv("WAYLAND_SOCKET");
    if (absolute("XDG_RUNTIME_DIR") || absolute("WAYLAND_DISPLAY") ||
        (socket != nullptr && *socket != '\0'))
        return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (name != nullptr && std::strcmp(name, "wayland") != 0) {
            // Appended piece by piece: GCC 12 at -O3 warns falsely on a temporary joined here.
            drivers += drivers.empty() ? "" : ",";
            drivers += name;
        }
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// Whether frames can be copied onto the screen's windows. On a screen of colour-map entries (a
// depth of 8) SDL has no pixel format and would make no window surface: every window would stay
// blank.
bool takesFrames() {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return true; // nothing known: the windows will tell
    std::uint32_t pixel = 0x00FFFFFF;
    std::uint32_t converted = 0;
    return mode.format != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_INDEXED(mode.format) &&
           SDL_ConvertPixels(1, 1, SDL_PIXELFORMAT_RGB888, &pixel, 4, mode.format, &converted, 4) ==
               0;
}
} // namespace

SdlDisplay::SdlDisplay() : state(std::make_unique<State>()) {}

SdlDisplay::~SdlDisplay() {
    if (state->open) {
        // Errors of requests already sent (to windows that are gone by now) are taken while
        // the saver's handler is surely in place, not met later under another.
        XConnectionWatch::drain(state->x11);
        delete state->fonts;
        TTF_Quit();
        SDL_Quit();
    }
}

bool SdlDisplay::open(std::string& why) {
    if (state->open)
        return true;
    // A screen saver must not keep the screen from saving, and SIGTERM (how hosts stop their
    // savers) should end the process as it always does.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_PING, "0");
    // Frames are finished in memory: copying them straight to the window is cheaper than going
    // through an OpenGL texture, which without a graphics card costs a software GL's threads.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Before SDL opens its X connections, so that every one of them is covered and SDL puts
    // this handler back when it shuts down.
    XConnectionWatch::install();
    leaveOutUnreachableWayland();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        if (why.empty())
            why = "no video driver";
        return false;
    }
    if (!isRealDisplay(SDL_GetCurrentVideoDriver())) {
        why = XDisplayProbe::whyUnusable();
        SDL_Quit();
        return false;
    }
    if (!takesFrames()) {
        why = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0
                  ? XDisplayProbe::whyUndrawable()
                  : "the screen cannot be drawn on";
        SDL_Quit();
        return false;
    }
    if (TTF_Init() != 0) {
        why = TTF_GetError();
        SDL_Quit();
        return false;
    }
    // The X events beneath SDL's own, for the one SDL does not report: a window of ours destroyed
    // by another client, after which nothing would ever end the mode that drew in it.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    state->fonts = new SdlFonts();
    state->open = true;
    return true;
}

unsigned int SdlDisplay::screenNumber(const WindowPlacement& place) const {
    // Windows of its own show on the first screen, where SDL puts them.
    switch (place.kind) {
    case PlacementKind::Root:
        return ForeignWindow::screenNumber(ForeignWindow::root());
    case PlacementKind::Embedded:
        return ForeignWindow::screenNumber(place.foreignId);
    default:
        return 0;
    }
}

bool SdlDisplay::attach(HWND window, const WindowPlacement& place, const char* title, int& width,
                        int& height) {
    SDL_Window* sdl = nullptr;
    bool foreign = false;
    switch (place.kind) {
    case PlacementKind::FullScreen: {
        SDL_DisplayMode mode{};
        SDL_GetDesktopDisplayMode(0, &mode);
        sdl = SDL_CreateWindow(title, 0, 0, mode.w > 0 ? mode.w : 1280, mode.h > 0 ? mode.h : 1024,
                               SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
        SDL_ShowCursor(SDL_DISABLE);
        break;
    }
    case PlacementKind::Windowed:
        sdl = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(place.width, 1), std::max(place.height, 1),
                               SDL_WINDOW_RESIZABLE);
        break;
    case PlacementKind::Dialog:
        sdl = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(place.width, 1), std::max(place.height, 1), 0);
        break;
    case PlacementKind::Embedded:
    case PlacementKind::Root: {
        unsigned long id =
            place.kind == PlacementKind::Root ? ForeignWindow::root() : place.foreignId;
        std::string why;
        if (id == 0 || !ForeignWindow::canDrawIn(id, why))
            return false;
        sdl = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
        foreign = true;
        break;
    }
    }
    if (sdl == nullptr)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const bool x11 = SDL_GetWindowWMInfo(sdl, &info) && info.subsystem == SDL_SYSWM_X11;
    if (foreign && x11) {
        // Hear of the foreign window's size changes and of its end. SDL's own windows hear of
        // both already.
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes))
            XSelectInput(info.info.x11.display, info.info.x11.window,
                         attributes.your_event_mask | StructureNotifyMask);
    } else if (!foreign) {
        SDL_ShowWindow(sdl);
        SDL_RaiseWindow(sdl);
        SDL_SetWindowInputFocus(sdl);
    }
    SDL_GetWindowSize(sdl, &width, &height);
    if (state->x11 == nullptr && x11)
        state->x11 = info.info.x11.display;
    const unsigned long xid = x11 ? info.info.x11.window : 0;
    bool fullScreen = place.kind == PlacementKind::FullScreen;
    auto* native = new NativeWindow();
    native->sdl = sdl;
    native->window = window;
    native->xid = xid;
    native->foreign = foreign;
    native->fullScreen = fullScreen;
    native->hadFocus = false;
    state->windows.push_back(native);
    return true;
}

void SdlDisplay::detach(HWND window) {
    NativeWindow* native = state->byHandle(window);
    if (native == nullptr)
        return;
    std::erase(state->windows, native);
    native->shared.destroy();
    if (native->foreign) {
        // The window is someone else's: SDL lets go of it without destroying it.
        SDL_SetWindowData(native->sdl, "", nullptr);
    }
    SDL_DestroyWindow(native->sdl);
    // When the window's owner has destroyed it already, the server answers these last requests
    // with errors. They are harmless; reading them now keeps them from turning up later.
    XConnectionWatch::drain(state->x11);
    if (native->fullScreen)
        SDL_ShowCursor(SDL_ENABLE);
    delete native;
    // As when a box closes on the platform, the window beneath it gets the keyboard back.
    for (auto it = state->windows.rbegin(); it != state->windows.rend(); ++it) {
        if (!(*it)->foreign) {
            SDL_RaiseWindow((*it)->sdl);
            SDL_SetWindowInputFocus((*it)->sdl);
            break;
        }
    }
}

bool SdlDisplay::present(HWND window, const FrameView& frame) {
    NativeWindow* native = state->byHandle(window);
    if (native == nullptr)
        return false;
    if (XShmImage* shared = sharedImage(state->x11, native))
        return presentShared(native, *shared, frame);
    SDL_Surface* surface = SDL_GetWindowSurface(native->sdl);
    if (surface == nullptr) {
        native->shownSource = nullptr;
        return false;
    }
    // The surface keeps its pixels between updates, and the screen what it was last sent,
    // until the window is resized (a new surface) or exposed (shownSource forgotten).
    const bool sameSize = frame.width == surface->w && frame.height == surface->h;
    if (surface != native->shownTarget) {
        // Room for a rectangle a row; a frame that names more is copied whole.
        try {
            native->updates.resize(static_cast<std::size_t>(surface->h));
        } catch (const std::bad_alloc&) {
            native->shownSource = nullptr;
            return false;
        }
    }
    const bool follows = followsShown(*native, frame, sameSize, surface, native->updates.size());
    // A frame drawn in the pixels lent to it is in the surface already.
    const bool inPlace =
        sameSize && frame.pixels == surface->pixels && frame.pitch * 4 == surface->pitch;
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    int count = 0;
    if (follows) {
        forEachChanged(frame, [&](int left, int top, int right, int bottom) {
            if (!inPlace)
                copyPixels(frame, surface, left, top, right, bottom);
            native->updates[static_cast<std::size_t>(count++)] =
                SDL_Rect{left, top, right - left, bottom - top};
        });
    } else if (!inPlace) {
        int width = std::min(frame.width, surface->w);
        int height = std::min(frame.height, surface->h);
        if (width < surface->w || height < surface->h)
            SDL_FillRect(surface, nullptr, 0);
        copyPixels(frame, surface, 0, 0, width, height);
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    const bool shown =
        follows ? SDL_UpdateWindowSurfaceRects(native->sdl, native->updates.data(), count) == 0
                : SDL_UpdateWindowSurface(native->sdl) == 0;
    // A frame of another size than the window is not what a frame of the window's size follows.
    native->shownSource = shown && sameSize ? frame.source : nullptr;
    native->shownSerial = frame.serial;
    native->shownTarget = surface;
    return shown;
}

bool SdlDisplay::lendPixels(HWND window, int width, int height, WindowPixels& pixels) {
    NativeWindow* native = state->byHandle(window);
    if (native == nullptr)
        return false;
    if (XShmImage* shared = sharedImage(state->x11, native)) {
        if (shared->width() != width || shared->height() != height)
            return false;
        shared->settle(); // the device writes them next
        pixels.pixels = shared->pixels();
        pixels.pitch = shared->pitch();
        const bool known = shared->pixels() == native->shownTarget;
        pixels.source = known ? native->shownSource : nullptr;
        pixels.serial = known ? native->shownSerial : 0;
        return true;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(native->sdl);
    // Only pixels that are the frame's own format and always reachable can be written in place.
    if (surface == nullptr || SDL_MUSTLOCK(surface) || surface->w != width ||
        surface->h != height || surface->format->format != SDL_PIXELFORMAT_RGB888 ||
        surface->pitch % 4 != 0)
        return false;
    pixels.pixels = static_cast<std::uint32_t*>(surface->pixels);
    pixels.pitch = surface->pitch / 4;
    const bool known = surface == native->shownTarget;
    pixels.source = known ? native->shownSource : nullptr;
    pixels.serial = known ? native->shownSerial : 0;
    return true;
}

bool SdlDisplay::waitEvents(std::uint32_t timeoutMs, WindowEvents& events) {
    // A foreign window whose owner destroyed it before it heard of the end (an error said so)
    // ends what runs in it.
    if (XConnectionWatch::takeWindowGone()) {
        for (NativeWindow* native : state->windows) {
            if (native->foreign)
                events.destroyed(native->window);
        }
        return true;
    }
    SDL_Event event;
    bool told = false;
    for (int got = firstEvent(event, timeoutMs); got != 0; got = SDL_PollEvent(&event))
        told = translate(event, events) || told;
    return told;
}

int SdlDisplay::firstEvent(SDL_Event& event, std::uint32_t timeoutMs) {
    const int got = SDL_PollEvent(&event);
    if (got != 0 || timeoutMs == 0)
        return got;
    if (state->x11 != nullptr)
        return sleepOnConnection(event, timeoutMs);
    if (timeoutMs == INFINITE_WAIT)
        return SDL_WaitEvent(&event);
    return SDL_WaitEventTimeout(&event,
                                static_cast<int>(std::min<std::uint32_t>(timeoutMs, INT_MAX)));
}

// SDL's own wait reads the connection over and over before and after it sleeps (fourteen reads
// that find nothing, each a system call, on every tick of a saver that draws 30 frames a
// second). SDL has just taken in what there was; one more look, which also sends what is
// buffered and takes in what xcb may hold already, makes sure nothing is left above the socket,
// so nothing can come but through it: sleep on it, and ask SDL again only when something came.
//
// A frame just sent to the server is answered within microseconds by the word that the server
// has read it, which would wake the sleep only for it to sleep again. A wait that ends in a
// timer (the next frame) is not woken for it: it sleeps its time, and what came meanwhile,
// input too, is taken when it ends.
int SdlDisplay::sleepOnConnection(SDL_Event& event, std::uint32_t timeoutMs) {
    Display* x11 = state->x11;
    if (XEventsQueued(x11, QueuedAfterFlush) == 0) {
        const int timeout = timeoutMs == INFINITE_WAIT
                                ? -1
                                : static_cast<int>(std::min<std::uint32_t>(timeoutMs, INT_MAX));
        const bool sending = std::any_of(state->windows.begin(), state->windows.end(),
                                         [](const NativeWindow* w) { return w->shared.sending(); });
        pollfd connection{ConnectionNumber(x11), POLLIN, 0};
        if (poll(&connection, sending && timeout >= 0 ? 0 : 1, timeout) == 0)
            return 0; // nothing came in time
    }
    return SDL_PollEvent(&event);
}

bool SdlDisplay::translate(const SDL_Event& event, WindowEvents& events) {
    if (event.type == SDL_WINDOWEVENT)
        return windowEvent(event.window, events);
    if (event.type == SDL_SYSWMEVENT)
        return systemEvent(event.syswm.msg, events);
    SdlInputMessage input{};
    if (!sdlInputMessage(event, input))
        return false;
    NativeWindow* native = state->byId(input.windowId);
    return native != nullptr &&
           events.post(native->window, input.message, input.wParam, input.lParam);
}

bool SdlDisplay::windowEvent(const SDL_WindowEvent& event, WindowEvents& events) {
    NativeWindow* native = state->byId(event.windowID);
    if (native == nullptr)
        return false;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        return events.post(native->window, WM_CLOSE, 0, 0);
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        native->shownSource = nullptr;
        events.resized(native->window, event.data1, event.data2);
        return true;
    case SDL_WINDOWEVENT_EXPOSED:
        native->shownSource = nullptr; // the screen lost what it showed: the next frame is whole
        events.exposed(native->window);
        return true; // painted before the thread waits again
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        native->hadFocus = true;
        return events.post(native->window, WM_ACTIVATEAPP, TRUE, 0);
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // A window that never had the focus cannot lose it.
        return native->hadFocus && events.post(native->window, WM_ACTIVATEAPP, FALSE, 0);
    default:
        return false;
    }
}

bool SdlDisplay::systemEvent(const SDL_SysWMmsg* message, WindowEvents& events) {
    if (message == nullptr || message->subsystem != SDL_SYSWM_X11)
        return false;
    for (NativeWindow* native : state->windows) {
        if (native->shared.completes(message->msg.x11.event))
            return false;
    }
    if (message->msg.x11.event.type != DestroyNotify)
        return false;
    NativeWindow* native = state->byXid(message->msg.x11.event.xdestroywindow.window);
    if (native == nullptr)
        return false;
    events.destroyed(native->window);
    return true;
}

FontMetrics SdlDisplay::fontMetrics(const char* fontName, int pointSize) {
    return state->fonts->metrics(fontName, pointSize);
}

bool SdlDisplay::renderText(const char* fontName, int pointSize, int shrink, const char* text,
                            int wrapWidth, TextImage& image) {
    return state->fonts->render(fontName, pointSize, shrink, text, wrapWidth, image);
}
