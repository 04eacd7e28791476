// Frames that name what changed since the last one, from the real device through the SDL display
// into a window of a real X server: after every frame the window must hold exactly the frame,
// as a whole copy would have left it, while squares move, shrink and vanish, at the back
// buffer's size and scaled to others (written in the pixels the display lends, or copied), and
// when the window is resized or shown a frame from elsewhere in between. Skipped without a
// display.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/Direct3DCreate9.h"
#include "platform/display/SdlDisplay.h"
#include "platform/frame/WindowEvents.h"
#include "platform/frame/WindowPresenter.h"
#include "platform/scrnsave/FpsOverlay.h"
#include "tests/e2e/PrivateXServer.h"
#include "tests/e2e/ScopedVariable.h"
#include "tests/support/WindowedParameters.h"

// Xlib's macros (None, Status, ...) would break GoogleTest's headers: it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

HWND handle() {
    return reinterpret_cast<HWND>(std::uintptr_t{0x2000});
}

// Keeps the last frame it forwards to the display, and what it said had changed.
class RecordingPresenter : public WindowPresenter {
public:
    explicit RecordingPresenter(SdlDisplay& display) : display(display) {}
    bool clientSize(HWND, int& w, int& h) override {
        w = width;
        h = height;
        return true;
    }
    bool present(HWND window, const FrameView& frame) override {
        last.assign(std::size_t(frame.width) * std::size_t(frame.height), 0);
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(&last[std::size_t(y) * std::size_t(frame.width)],
                        frame.pixels + std::size_t(y) * std::size_t(frame.pitch),
                        std::size_t(frame.width) * 4);
        lastWidth = frame.width;
        lastHeight = frame.height;
        changedArea = -1;
        if (frame.changed != nullptr) {
            changedArea = 0;
            for (int i = 0; i < frame.changedCount; ++i)
                changedArea += (frame.changed[i].right - frame.changed[i].left) *
                               (frame.changed[i].bottom - frame.changed[i].top);
        }
        return display.present(window, frame);
    }
    bool lendPixels(HWND window, int w, int h, WindowPixels& pixels) override {
        const bool lent = lends && display.lendPixels(window, w, h, pixels);
        lentFrames += lent ? 1 : 0;
        return lent;
    }
    SdlDisplay& display;
    bool lends = true;
    int lentFrames = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> last;
    int lastWidth = 0;
    int lastHeight = 0;
    long changedArea = -1; // -1: the whole frame
};

// Waits for the display to report the window's new size.
class SizeEvents : public WindowEvents {
public:
    bool post(HWND, std::uint32_t, std::uintptr_t, std::intptr_t) override { return true; }
    void resized(HWND, int w, int h) override {
        width = w;
        height = h;
    }
    void exposed(HWND) override {}
    void destroyed(HWND) override {}
    int width = 0;
    int height = 0;
};

struct Square {
    float x, y, size; // pixels
};

class ChangedRegionPresentTest : public ::testing::Test {
protected:
    // As wide as a usual screen, so that column tiles are as wide as they are there.
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 240;

    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || *name == '\0')
            GTEST_SKIP() << "no DISPLAY: the window tests run under scripts/test.sh (xvfb-run)";
        x = XOpenDisplay(nullptr);
        if (x == nullptr)
            GTEST_SKIP() << "cannot open the X display";
        std::string why;
        ASSERT_TRUE(display.open(why)) << why;
        xWindow =
            XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, kWidth, kHeight, 0, 0, 0x808080);
        XMapWindow(x, xWindow);
        XSync(x, False);
        WindowPlacement place;
        place.kind = PlacementKind::Embedded;
        place.foreignId = xWindow;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(display.attach(handle(), place, "changed region", w, h));
        attached = true;
        presenter.width = w;
        presenter.height = h;
        setWindowPresenter(&presenter);
        direct3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(direct3D, nullptr);
        D3DPRESENT_PARAMETERS parameters = windowedParameters(kWidth, kHeight, false);
        ASSERT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, handle(),
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device),
                  D3D_OK);
        ASSERT_EQ(device->CreateVertexBuffer(6 * 16 * sizeof(float) * 3, 0, D3DFVF_XYZ,
                                             D3DPOOL_DEFAULT, &buffer, nullptr),
                  D3D_OK);
    }

    void TearDown() override {
        if (buffer != nullptr)
            buffer->Release();
        if (device != nullptr)
            device->Release();
        if (direct3D != nullptr)
            direct3D->Release();
        setWindowPresenter(nullptr);
        if (attached)
            display.detach(handle());
        if (x != nullptr) {
            XDestroyWindow(x, xWindow);
            XCloseDisplay(x);
        }
    }

    // Clears to black and draws white squares, then presents.
    void drawFrame(const std::vector<Square>& squares) {
        std::vector<float> vertices;
        auto clipX = [](float px) { return 2.0f * px / float(kWidth) - 1.0f; };
        auto clipY = [](float py) { return 1.0f - 2.0f * py / float(kHeight); };
        for (const Square& s : squares) {
            const float l = clipX(s.x), r = clipX(s.x + s.size);
            const float t = clipY(s.y), b = clipY(s.y + s.size);
            const float corners[] = {l, t, 0, r, t, 0, r, b, 0, l, t, 0, r, b, 0, l, b, 0};
            vertices.insert(vertices.end(), std::begin(corners), std::end(corners));
        }
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        D3DMATRIX identity{};
        for (int i = 0; i < 4; ++i)
            identity.m[i][i] = 1.0f;
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &identity);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        if (!vertices.empty()) {
            void* data = nullptr;
            ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
            std::memcpy(data, vertices.data(), vertices.size() * sizeof(float));
            ASSERT_EQ(buffer->Unlock(), D3D_OK);
            device->SetStreamSource(0, buffer, 0, 3 * sizeof(float));
            device->SetFVF(D3DFVF_XYZ);
            ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(squares.size() * 2)),
                      D3D_OK);
        }
        ASSERT_EQ(device->EndScene(), D3D_OK);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }

    // How many pixels of the X window differ from the last frame presented. The display sends
    // a frame without waiting for the server, which takes it in its own time: what the window
    // shows is looked at until it is the frame, for at most a few seconds.
    int pixelsOffScreen() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int wrong = -1;
        do {
            XSync(x, False);
            XImage* image = XGetImage(x, xWindow, 0, 0, unsigned(presenter.lastWidth),
                                      unsigned(presenter.lastHeight), AllPlanes, ZPixmap);
            if (image == nullptr)
                return -1;
            wrong = 0;
            for (int py = 0; py < presenter.lastHeight; ++py)
                for (int px = 0; px < presenter.lastWidth; ++px) {
                    const std::uint32_t shown = std::uint32_t(XGetPixel(image, px, py)) & 0xFFFFFF;
                    if (shown != presenter.last[std::size_t(py * presenter.lastWidth + px)])
                        ++wrong;
                }
            XDestroyImage(image);
        } while (wrong != 0 && std::chrono::steady_clock::now() < deadline);
        return wrong;
    }

    long litPixels() const {
        long lit = 0;
        for (std::uint32_t p : presenter.last)
            lit += p != 0 ? 1 : 0;
        return lit;
    }

    // Resizes the X window and waits until the display reports the new size.
    void resize(int w, int h) {
        XResizeWindow(x, xWindow, unsigned(w), unsigned(h));
        XSync(x, False);
        SizeEvents events;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((events.width != w || events.height != h) &&
               std::chrono::steady_clock::now() < deadline)
            display.waitEvents(50, events);
        ASSERT_EQ(events.width, w);
        ASSERT_EQ(events.height, h);
        presenter.width = w;
        presenter.height = h;
    }

    Display* x = nullptr;
    Window xWindow = 0;
    SdlDisplay display;
    bool attached = false;
    RecordingPresenter presenter{display};
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;
};

// The window's pixels are shared with the X server where it can (MIT-SHM, on the same host), and
// copied into SDL's window surface where it cannot: a server without the extension stands for
// one on another host.
class SharingChangedRegionPresentTest : public ChangedRegionPresentTest,
                                        public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            ChangedRegionPresentTest::SetUp();
        } else {
            // The server outlives every fixture of the suite: SDL lets go of it only as the
            // fixture ends.
            if (!withoutSharing)
                withoutSharing = new PrivateXServer({"1280x1024x24"}, {"-extension", "MIT-SHM"});
            ASSERT_TRUE(withoutSharing->started()) << "Xvfb did not start";
            ScopedVariable variable("DISPLAY", withoutSharing->display());
            ChangedRegionPresentTest::SetUp();
        }
        if (!IsSkipped() && !HasFatalFailure()) {
            int opcode = 0;
            int event = 0;
            int error = 0;
            EXPECT_EQ(XQueryExtension(x, "MIT-SHM", &opcode, &event, &error) != 0, GetParam());
        }
    }
    static void TearDownTestSuite() {
        delete withoutSharing;
        withoutSharing = nullptr;
    }

    static inline PrivateXServer* withoutSharing = nullptr;
};

TEST_P(SharingChangedRegionPresentTest,
       SquaresThatMoveShrinkAndVanishLeaveTheWindowEqualToTheFrame) {
    const std::vector<std::vector<Square>> frames = {
        {{10, 10, 40}, {1200, 150, 60}},   // first frame: whole
        {{30, 12, 40}, {1200, 150, 60}},   // one moves a little
        {{150, 100, 40}, {1200, 150, 20}}, // one jumps, one shrinks
        {{150, 100, 40}},                  // one vanishes
        {},                                // all gone
        {{1260, 220, 30}},                 // one appears at the edge, partly outside
        {{1260, 220, 30}},                 // nothing changes
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        drawFrame(frames[i]);
        // The frame itself holds the squares and nothing of the last one's.
        long area = 0;
        for (const Square& square : frames[i])
            area += long(std::min(square.x + square.size, float(kWidth)) - square.x) *
                    long(std::min(square.y + square.size, float(kHeight)) - square.y);
        EXPECT_EQ(litPixels(), area);
        EXPECT_EQ(pixelsOffScreen(), 0);
        if (i > 0) {
            // Only a part was named: the test covers the partial update, not a whole copy.
            EXPECT_GE(presenter.changedArea, 0);
            EXPECT_LT(presenter.changedArea, long(kWidth) * kHeight);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Server, SharingChangedRegionPresentTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "SharingMemory" : "WithoutMitShm";
                         });

TEST_F(ChangedRegionPresentTest, ResizedWindowsAndForeignFramesAreShownWhole) {
    drawFrame({{10, 10, 40}});
    drawFrame({{20, 10, 40}});
    ASSERT_EQ(pixelsOffScreen(), 0);

    // Another size: the device scales its back buffer, and the display has a new surface.
    resize(kWidth / 2, kHeight / 2);
    drawFrame({{40, 40, 80}});
    EXPECT_EQ(presenter.changedArea, -1);
    EXPECT_EQ(pixelsOffScreen(), 0);

    // Back to the back buffer's size: the frame follows one of another size, so it is whole too.
    resize(kWidth, kHeight);
    drawFrame({{40, 40, 80}});
    EXPECT_EQ(pixelsOffScreen(), 0);
    drawFrame({{50, 40, 80}});
    EXPECT_EQ(pixelsOffScreen(), 0);

    // A frame from elsewhere (a painted dialog, say) in between. At the back buffer's size the
    // device draws in the pixels the display lends, which the other frame was copied into: the
    // device's next frame is drawn and shown whole.
    std::vector<std::uint32_t> grey(std::size_t(kWidth) * kHeight, 0x00404040);
    ASSERT_TRUE(display.present(handle(), FrameView{grey.data(), kWidth, kHeight, kWidth}));
    drawFrame({{60, 40, 80}});
    EXPECT_EQ(presenter.changedArea, -1);
    EXPECT_EQ(pixelsOffScreen(), 0);
    drawFrame({{70, 40, 80}});
    EXPECT_GE(presenter.changedArea, 0);
    EXPECT_EQ(pixelsOffScreen(), 0);

    // Drawn in its own memory, the device's next frame names only what changed on its own
    // frames, and the display must copy all of it.
    presenter.lends = false;
    drawFrame({{80, 40, 80}});
    EXPECT_EQ(presenter.changedArea, -1); // the back buffer moved
    drawFrame({{90, 40, 80}});
    ASSERT_TRUE(display.present(handle(), FrameView{grey.data(), kWidth, kHeight, kWidth}));
    drawFrame({{100, 40, 80}});
    EXPECT_GE(presenter.changedArea, 0);
    EXPECT_EQ(pixelsOffScreen(), 0);
}

// A frame scaled to the window is written in the pixels the display lends, or where none are
// lent into the device's own buffer, which the display then copies.
class ScaledPresentTest : public ChangedRegionPresentTest,
                          public ::testing::WithParamInterface<bool> {};

TEST_P(ScaledPresentTest, FramesAtAnySizeCopyOnlyWhatChanged) {
    presenter.lends = GetParam();
    struct Size {
        int width, height;
    };
    // From a frame at the back buffer's size to taller, smaller by half, neither a multiple nor a
    // fraction, and back to the first.
    const Size sizes[] = {
        {kWidth, 3 * kHeight}, {kWidth / 2, kHeight / 2}, {1001, 333}, {kWidth, 3 * kHeight}};
    drawFrame({});
    for (const Size& size : sizes) {
        resize(size.width, size.height);
        const std::vector<std::vector<Square>> frames = {
            {{10, 10, 40}, {1200, 150, 60}},   // the first frame at a size: whole
            {{30, 12, 40}, {1200, 150, 60}},   // one moves a little
            {{150, 100, 40}, {1200, 150, 20}}, // one jumps, one shrinks
            {{150, 100, 40}},                  // one vanishes
        };
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) +
                         ", frame " + std::to_string(i));
            drawFrame(frames[i]);
            EXPECT_EQ(presenter.lastWidth, size.width);
            EXPECT_EQ(pixelsOffScreen(), 0);
            if (i > 0) {
                EXPECT_GE(presenter.changedArea, 0);
                EXPECT_LT(presenter.changedArea, long(size.width) * size.height);
            }
        }
        // A frame from elsewhere at this size: the device must not trust what the window holds.
        std::vector<std::uint32_t> grey(std::size_t(size.width) * std::size_t(size.height),
                                        0x00404040);
        ASSERT_TRUE(
            display.present(handle(), FrameView{grey.data(), size.width, size.height, size.width}));
        drawFrame({{60, 40, 80}});
        EXPECT_EQ(pixelsOffScreen(), 0);
        EXPECT_EQ(std::count(presenter.last.begin(), presenter.last.end(), 0x00404040u), 0);
    }
    EXPECT_EQ(presenter.lentFrames > 0, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Lending, ScaledPresentTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "InLentPixels" : "InItsOwnBuffer";
                         });

TEST_F(ChangedRegionPresentTest, FpsTextWhoseWidthChangesIsShownOnTheFramesThatFollow) {
    // The overlay's copy differs from the device's frame in the text box, whatever the device
    // says changed: the box must reach the screen with every frame.
    FpsOverlay overlay(presenter);
    setWindowPresenter(&overlay);
    const DWORD ticks[] = {0, 12345, 7, 999, 3};
    for (std::size_t i = 0; i < std::size(ticks); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        overlay.noteTick(ticks[i]);
        drawFrame({{10.0f + 5.0f * float(i), kHeight - 30.0f, 20}});
        EXPECT_EQ(pixelsOffScreen(), 0);
        if (i > 0) {
            EXPECT_GE(presenter.changedArea, 0);
        }
    }
}

} // namespace
