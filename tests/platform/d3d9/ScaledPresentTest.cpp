// A window of another size than the back buffer gets a scaled frame, and after the first frame at
// a size only the window's pixels that show a changed pixel are named and copied. A window that
// copies only what is named, or lends its pixels for the frame to be drawn in (scaled, or at the
// back buffer's own size as the back buffer itself), must then hold, after every frame, exactly
// the whole scaled frame: at sizes above and below the back buffer's, whole multiples or not,
// and across resizes, new pixels and windows that stop lending.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/d3d9/D3DX.h"
#include "platform/d3d9/Direct3DCreate9.h"
#include "platform/d3d9/SoftwareDirect3D.h"
#include "tests/platform/d3d9/WindowFrameStore.h"
#include "tests/support/WindowedParameters.h"

namespace {

HWND partialWindow() {
    return reinterpret_cast<HWND>(std::uintptr_t{0x3001});
}
HWND wholeWindow() {
    return reinterpret_cast<HWND>(std::uintptr_t{0x3002});
}

// Shows frames in the partial window as a display does: where a frame follows the one shown,
// only the rectangles it names are copied; with lends, the window lends the pixels it keeps, and
// a frame drawn in them is not copied at all. Other windows take every frame whole.
class PartialCopyStore : public WindowFrameStore {
public:
    bool lendPixels(HWND handle, int width, int height, WindowPixels& pixels) override {
        if (handle != partialWindow() || !lends)
            return false;
        Window& w = window(handle);
        EXPECT_EQ(width, w.width);
        EXPECT_EQ(height, w.height);
        if (w.frameWidth != width || w.frameHeight != height) {
            // Pixels of another size hold nothing to build on.
            w.frame.assign(std::size_t(width) * std::size_t(height), 0x00ABCDEF);
            w.frameWidth = width;
            w.frameHeight = height;
            shownSource = nullptr;
        }
        pixels = WindowPixels{w.frame.data(), width, shownSource, shownSerial};
        return true;
    }

    bool present(HWND handle, const FrameView& view) override {
        if (handle != partialWindow())
            return WindowFrameStore::present(handle, view);
        Window& w = window(handle);
        const bool follows = view.changed != nullptr && view.source != nullptr &&
                             view.source == shownSource && view.serial == shownSerial + 1 &&
                             view.width == w.frameWidth && view.height == w.frameHeight;
        shownSource = view.source;
        shownSerial = view.serial;
        if (view.pixels == w.frame.data()) {
            ++inPlace;
            EXPECT_EQ(view.width, w.frameWidth);
            EXPECT_EQ(view.pitch, w.frameWidth);
            named = follows ? area(view) : -1;
            ++w.presents;
            return true;
        }
        if (!follows) {
            named = -1;
            return WindowFrameStore::present(handle, view);
        }
        for (int i = 0; i < view.changedCount; ++i) {
            const FrameRect& r = view.changed[i];
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
                        r.right <= view.width && r.bottom <= view.height);
            for (int y = r.top; y < r.bottom; ++y)
                std::memcpy(
                    &w.frame[std::size_t(y) * std::size_t(view.width) + std::size_t(r.left)],
                    view.pixels + std::size_t(y) * std::size_t(view.pitch) + r.left,
                    std::size_t(r.right - r.left) * sizeof(std::uint32_t));
        }
        named = area(view);
        ++w.presents;
        return true;
    }

    // Something else is shown in the partial window, as a dialog painted over it would be.
    void showForeign() {
        Window& w = window(partialWindow());
        std::fill(w.frame.begin(), w.frame.end(), 0x00ABCDEF);
        shownSource = nullptr;
    }

    // The partial window's pixels move to new memory of the same size, shown as they were, as
    // a display's window surface made again would be; the old memory is freed.
    void renewPixels() {
        Window& w = window(partialWindow());
        std::vector<std::uint32_t> renewed(w.frame.size(), 0x00FEDCBA);
        w.frame.swap(renewed);
        shownSource = nullptr;
    }

    static long area(const FrameView& view) {
        long sum = 0;
        for (int i = 0; i < view.changedCount; ++i)
            sum += long(view.changed[i].right - view.changed[i].left) *
                   long(view.changed[i].bottom - view.changed[i].top);
        return sum;
    }

    bool lends = false;
    int inPlace = 0; // frames drawn in the partial window's own pixels
    long named = -1; // pixels the last frame named; -1: it was shown whole
    const void* shownSource = nullptr;
    std::uint64_t shownSerial = 0;
};

struct Vertex {
    float x, y, z;
};

// One frame's drawing: rectangles cleared to a colour, white triangles and points, in pixels.
struct FrameDrawing {
    std::uint32_t background = 0;
    std::vector<std::pair<D3DRECT, D3DCOLOR>> rects;
    std::vector<Vertex> triangles;
    std::vector<Vertex> points;
};

// A device on one window that draws FrameDrawings.
class Drawer {
public:
    Drawer(HWND window, IDirect3D9* direct3D, int width, int height)
        : width(width), height(height) {
        D3DPRESENT_PARAMETERS parameters = windowedParameters(UINT(width), UINT(height), true);
        EXPECT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device),
                  D3D_OK);
        EXPECT_EQ(device->CreateVertexBuffer(kMaxVertices * sizeof(Vertex), 0, D3DFVF_XYZ,
                                             D3DPOOL_DEFAULT, &buffer, nullptr),
                  D3D_OK);
    }
    ~Drawer() {
        if (buffer != nullptr)
            buffer->Release();
        if (device != nullptr)
            device->Release();
    }

    void draw(const FrameDrawing& drawing) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, drawing.background, 1.0f, 0);
        for (const auto& [rect, colour] : drawing.rects)
            device->Clear(1, &rect, D3DCLEAR_TARGET, colour, 1.0f, 0);
        device->BeginScene();
        D3DXMATRIX identity;
        for (int i = 0; i < 4; ++i)
            identity(i, i) = 1.0f;
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &identity);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        drawList(D3DPT_TRIANGLELIST, drawing.triangles);
        drawList(D3DPT_POINTLIST, drawing.points);
        device->EndScene();
    }

    HRESULT present() { return device->Present(nullptr, nullptr, nullptr, nullptr); }

private:
    static constexpr UINT kMaxVertices = 600;

    void drawList(D3DPRIMITIVETYPE type, const std::vector<Vertex>& pixels) {
        if (pixels.empty())
            return;
        ASSERT_LE(pixels.size(), kMaxVertices);
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        auto* out = static_cast<Vertex*>(data);
        for (const Vertex& p : pixels)
            *out++ = {2.0f * p.x / float(width) - 1.0f, 1.0f - 2.0f * p.y / float(height), p.z};
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
        device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
        device->SetFVF(D3DFVF_XYZ);
        const UINT count = UINT(type == D3DPT_POINTLIST ? pixels.size() : pixels.size() / 3);
        device->DrawPrimitive(type, 0, count);
    }

    int width;
    int height;
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;
};

// Random frames: most change a little from one to the next (clouds of points, a rectangle and
// a few triangles move), some not at all, some wholly (another background).
class FrameMaker {
public:
    FrameMaker(int width, int height) : width(width), height(height) {}

    FrameDrawing next() {
        const int kind = int(random() % 8);
        if (kind == 0)
            return last; // nothing changes
        FrameDrawing frame = last;
        if (kind == 1)
            frame.background = 0x00102030u * std::uint32_t(random() % 4);
        frame.points.clear();
        for (int cloud = 0; cloud < 4; ++cloud) {
            const float cx = coordinate(width), cy = coordinate(height);
            const int points = int(random() % 50);
            for (int i = 0; i < points; ++i)
                frame.points.push_back({cx + coordinate(8) - 4, cy + coordinate(8) - 4, 0.5f});
        }
        if (frame.rects.size() > 2)
            frame.rects.erase(frame.rects.begin());
        const LONG x = LONG(random() % std::uint32_t(width));
        const LONG y = LONG(random() % std::uint32_t(height));
        frame.rects.push_back(
            {D3DRECT{x, y, x + LONG(random() % 40) + 1, y + LONG(random() % 30) + 1},
             D3DCOLOR(random() & 0xFFFFFF)});
        frame.triangles.clear();
        const float tx = coordinate(width + 40) - 20, ty = coordinate(height + 40) - 20;
        const int triangles = int(random() % 4);
        for (int i = 0; i < 3 * triangles; ++i)
            frame.triangles.push_back({tx + coordinate(50) - 25, ty + coordinate(50) - 25, 0.25f});
        last = frame;
        return frame;
    }

private:
    float coordinate(int size) { return float(random() % std::uint32_t(size * 4)) / 4.0f; }

    int width;
    int height;
    std::mt19937 random{20240611};
    FrameDrawing last;
};

// A frame of width x height scaled to toWidth x toHeight: window pixel (x, y) shows the source
// pixel whose centre is nearest to its own.
std::vector<std::uint32_t> nearestSamples(const std::vector<std::uint32_t>& from, int width,
                                          int height, int toWidth, int toHeight) {
    std::vector<std::uint32_t> to(std::size_t(toWidth) * std::size_t(toHeight));
    for (int y = 0; y < toHeight; ++y) {
        const long sy = (2L * y + 1) * height / (2L * toHeight);
        for (int x = 0; x < toWidth; ++x) {
            const long sx = (2L * x + 1) * width / (2L * toWidth);
            to[std::size_t(y) * std::size_t(toWidth) + std::size_t(x)] =
                from[std::size_t(sy) * std::size_t(width) + std::size_t(sx)];
        }
    }
    return to;
}

// How many pixels of the partial window differ from the whole window's.
std::size_t differingPixels(PartialCopyStore& store) {
    const auto& shown = store.window(partialWindow());
    const auto& expected = store.window(wholeWindow());
    EXPECT_EQ(shown.frame.size(), expected.frame.size());
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < expected.frame.size() && i < shown.frame.size(); ++i)
        wrong += shown.frame[i] != expected.frame[i] ? 1 : 0;
    return wrong;
}

// The parameter: whether the partial window lends its pixels.
class ScaledPresentTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        store.addWindow(partialWindow(), 1, 1);
        store.addWindow(wholeWindow(), 1, 1);
        setWindowPresenter(&store);
        direct3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(direct3D, nullptr);
    }
    void TearDown() override {
        if (direct3D != nullptr)
            direct3D->Release();
        setWindowPresenter(nullptr);
    }

    PartialCopyStore store;
    IDirect3D9* direct3D = nullptr;
};

TEST_P(ScaledPresentTest, AWindowCopyingOnlyTheNamedPixelsHoldsTheWholeScaledFrame) {
    store.lends = GetParam();
    struct Size {
        int width, height;
    };
    struct Case {
        Size back;
        std::vector<Size> windows;
        int framesPerSize;
    };
    const Case cases[] = {
        // A small back buffer for many sizes: three times, twice as wide and not a multiple in
        // height, above and not a multiple, half, below and not a multiple, its own size, wider
        // only, taller and narrower, and back to sizes seen before.
        {{320, 200},
         {{960, 600},
          {640, 333},
          {1001, 457},
          {160, 100},
          {97, 61},
          {320, 200},
          {333, 200},
          {250, 390},
          {960, 600},
          {320, 200},
          {1001, 457}},
         12},
        // The saver's own: a 4K screen (three times as wide, not a multiple in height), a full
        // HD one, below and not a multiple, its own size, and 4K again.
        {{1280, 1024}, {{3840, 2160}, {1920, 1080}, {1000, 800}, {1280, 1024}, {3840, 2160}}, 4},
    };
    int frames = 0;
    for (const Case& c : cases) {
        Drawer partial(partialWindow(), direct3D, c.back.width, c.back.height);
        Drawer whole(wholeWindow(), direct3D, c.back.width, c.back.height);
        FrameMaker maker(c.back.width, c.back.height);
        for (const Size& size : c.windows) {
            store.resize(partialWindow(), size.width, size.height);
            int partialFrames = 0;
            bool lessThanWhole = false;
            for (int frame = 0; frame < c.framesPerSize; ++frame) {
                SCOPED_TRACE(std::to_string(c.back.width) + " x " + std::to_string(c.back.height) +
                             " to " + std::to_string(size.width) + " x " +
                             std::to_string(size.height) + ", frame " + std::to_string(frame));
                if (frame == c.framesPerSize / 2)
                    store.showForeign();
                const FrameDrawing drawing = maker.next();
                partial.draw(drawing);
                ASSERT_EQ(partial.present(), D3D_OK);
                // The other device shows the same drawing at the back buffer's size first, so
                // that its frame at the window's size follows nothing and is scaled whole.
                whole.draw(drawing);
                store.resize(wholeWindow(), c.back.width, c.back.height);
                ASSERT_EQ(whole.present(), D3D_OK);
                const std::vector<std::uint32_t> unscaled = store.window(wholeWindow()).frame;
                store.resize(wholeWindow(), size.width, size.height);
                ASSERT_EQ(whole.present(), D3D_OK);
                // The whole scaled frame itself is each window pixel's nearest source pixel.
                EXPECT_EQ(
                    store.window(wholeWindow()).frame,
                    nearestSamples(unscaled, c.back.width, c.back.height, size.width, size.height));

                const auto& shown = store.window(partialWindow());
                ASSERT_EQ(shown.frameWidth, size.width);
                ASSERT_EQ(shown.frameHeight, size.height);
                EXPECT_EQ(differingPixels(store), 0u);
                partialFrames += store.named >= 0 ? 1 : 0;
                lessThanWhole |= store.named >= 0 && store.named < long(size.width) * size.height;
            }
            // The first frame at a new size is whole, and so is the one after something else
            // was shown; the others name what changed.
            EXPECT_EQ(partialFrames, c.framesPerSize - 2) << size.width << " x " << size.height;
            EXPECT_TRUE(lessThanWhole) << size.width << " x " << size.height;
            frames += c.framesPerSize;
        }
    }
    // Every frame was drawn in the lent pixels, scaled or not.
    EXPECT_EQ(store.inPlace, GetParam() ? frames : 0);
}

// A tile drawn in the last frame and not in this one must be cleared in the window too. Frames
// made to catch a changed place left out: points in two separate rows of one tile, then in
// another row of it alone; a triangle that moves down within its tiles; rectangles cleared to
// another colour over a few rows of a tile, with a point in another row of it, then gone; a
// frame cleared to another colour, and back. Drawn on one thread and on bands, whose loops mark
// what they draw apart, and at the back buffer's own size between scaled ones.
TEST_P(ScaledPresentTest, WhatEitherOfTwoFramesDrewIsCopiedWhereTheyDiffer) {
    store.lends = GetParam();
    constexpr int kWidth = 320, kHeight = 200;
    auto point = [](float x, float y) { return Vertex{x + 0.5f, y + 0.5f, 0.5f}; };
    auto triangle = [](float x, float y) {
        return std::vector<Vertex>{{x, y, 0.25f}, {x + 6, y + 1, 0.25f}, {x + 2, y + 3, 0.25f}};
    };
    std::vector<FrameDrawing> frames(8);
    frames[0].points = {point(5, 3)};
    frames[0].rects = {{D3DRECT{2, 9, 12, 11}, D3DCOLOR(0x00FF0000)}};
    frames[1].points = {point(5, 4), point(5, 12), point(40, 20), point(300, 195)};
    frames[1].triangles = triangle(18, 20);
    frames[2].points = {point(6, 7), point(300, 199)};
    frames[2].triangles = triangle(18, 26);
    frames[2].rects = {{D3DRECT{2, 13, 12, 14}, D3DCOLOR(0x00FF0000)}};
    frames[3] = frames[2];
    frames[3].rects.push_back({D3DRECT{2, 9, 12, 11}, D3DCOLOR(0x0000FF00)});
    frames[3].points.push_back(point(8, 1));
    frames[4] = frames[2];
    frames[5].background = 0x00102030;
    frames[5].points = {point(5, 3)};
    frames[6] = frames[5];
    frames[6].points = {point(5, 4)};
    struct Size {
        int width, height;
    };
    for (const int participants : {1, 3}) {
        d3d9sw::SoftwareDirect3D* threads = new d3d9sw::SoftwareDirect3D(participants);
        {
            Drawer partial(partialWindow(), threads, kWidth, kHeight);
            Drawer whole(wholeWindow(), threads, kWidth, kHeight);
            for (const Size size :
                 {Size{960, 600}, Size{kWidth, kHeight}, Size{1001, 457}, Size{160, 100}}) {
                store.resize(partialWindow(), size.width, size.height);
                for (std::size_t frame = 0; frame < frames.size(); ++frame) {
                    SCOPED_TRACE(std::to_string(participants) + " threads, " +
                                 std::to_string(size.width) + " x " + std::to_string(size.height) +
                                 ", frame " + std::to_string(frame));
                    partial.draw(frames[frame]);
                    ASSERT_EQ(partial.present(), D3D_OK);
                    whole.draw(frames[frame]);
                    store.resize(wholeWindow(), kWidth, kHeight);
                    ASSERT_EQ(whole.present(), D3D_OK);
                    store.resize(wholeWindow(), size.width, size.height);
                    ASSERT_EQ(whole.present(), D3D_OK);
                    EXPECT_EQ(differingPixels(store), 0u);
                    EXPECT_EQ(store.named >= 0, frame > 0); // the first frame at a size is whole
                }
            }
        }
        threads->Release();
    }
}

// At the back buffer's own size the frame is drawn in the pixels the window lends. When the
// window makes new pixels, stops lending or lends again, what the back buffer held is either
// carried over or drawn afresh: the window holds the device's whole frame after every frame.
TEST(OwnSizePresentTest, TheWindowHoldsTheWholeFrameAsItsPixelsMoveAndItStopsLending) {
    PartialCopyStore store;
    store.addWindow(partialWindow(), 1, 1);
    store.addWindow(wholeWindow(), 1, 1);
    setWindowPresenter(&store);
    IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3D, nullptr);
    constexpr int kWidth = 320, kHeight = 200;
    {
        Drawer partial(partialWindow(), direct3D, kWidth, kHeight);
        Drawer whole(wholeWindow(), direct3D, kWidth, kHeight);
        FrameMaker maker(kWidth, kHeight);
        store.resize(partialWindow(), kWidth, kHeight);
        store.resize(wholeWindow(), kWidth, kHeight);
        enum class Event { None, Renew, StopLending, Lend, Foreign };
        const Event events[] = {Event::None, Event::None,        Event::Renew, Event::None,
                                Event::None, Event::StopLending, Event::None,  Event::None,
                                Event::Lend, Event::None,        Event::Renew, Event::Foreign,
                                Event::None, Event::StopLending, Event::Lend,  Event::None};
        store.lends = true;
        int frame = 0;
        for (const Event event : events) {
            SCOPED_TRACE("frame " + std::to_string(frame++));
            if (event == Event::Renew)
                store.renewPixels();
            if (event == Event::StopLending)
                store.lends = false;
            if (event == Event::Lend)
                store.lends = true;
            if (event == Event::Foreign)
                store.showForeign();
            const int inPlaceBefore = store.inPlace;
            const FrameDrawing drawing = maker.next();
            partial.draw(drawing);
            ASSERT_EQ(partial.present(), D3D_OK);
            whole.draw(drawing);
            ASSERT_EQ(whole.present(), D3D_OK);
            EXPECT_EQ(store.inPlace - inPlaceBefore, store.lends ? 1 : 0);
            const auto& shown = store.window(partialWindow()).frame;
            const auto& expected = store.window(wholeWindow()).frame;
            ASSERT_EQ(shown.size(), expected.size());
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < expected.size(); ++i)
                wrong += shown[i] != expected[i] ? 1 : 0;
            EXPECT_EQ(wrong, 0u);
        }
    }
    direct3D->Release();
    setWindowPresenter(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Lending, ScaledPresentTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "InLentPixels" : "InItsOwnBuffer";
                         });

} // namespace
