// A clear refills only the column tiles of each band of rows that draws marked since the last
// clear to the same value, and Present names as changed only the tiles either frame marked. A
// mark lost anywhere leaves a pixel of an old frame in the colour or the depth plane, or leaves
// the window showing something other than the frame: these tests draw the shapes whose marks
// are easy to get wrong and check every pixel of the frames that follow.

#include <functional>
#include <string>
#include <utility>

#include "tests/platform/d3d9/DeviceFixture.h"

namespace {

// Checks what Present names: a frame that follows the last one may differ from it only inside
// the rectangles it names, and names at most one a row.
class RegionCheckingStore : public WindowFrameStore {
public:
    bool present(HWND handle, const FrameView& view) override {
        const std::vector<std::uint32_t> before = window(handle).frame;
        if (!WindowFrameStore::present(handle, view)) {
            return false;
        }
        const std::vector<std::uint32_t>& after = window(handle).frame;
        named = -1;
        const bool follows = view.changed != nullptr && view.source == lastSource &&
                             view.serial == lastSerial + 1 && before.size() == after.size();
        lastSource = view.source;
        lastSerial = view.serial;
        if (!follows) {
            return true;
        }
        named = 0;
        std::vector<bool> inside(after.size(), false);
        for (int r = 0; r < view.changedCount; ++r) {
            const FrameRect& rect = view.changed[r];
            for (int y = rect.top; y < rect.bottom; ++y) {
                for (int x = rect.left; x < rect.right; ++x) {
                    inside[std::size_t(y) * std::size_t(view.width) + std::size_t(x)] = true;
                    ++named;
                }
            }
        }
        for (std::size_t i = 0; i < after.size(); ++i) {
            unnamed += after[i] != before[i] && !inside[i] ? 1 : 0;
        }
        tooMany += view.changedCount > view.height ? 1 : 0;
        return true;
    }

    long named = -1;  // pixels the last frame named as changed; -1: it was shown whole
    long unnamed = 0; // pixels that changed without being named, over all frames
    int tooMany = 0;  // frames that named more rectangles than rows
    const void* lastSource = nullptr;
    std::uint64_t lastSerial = 0;
};

// As wide as a usual screen, so that tiles are as wide as they are there, and with a last band
// of two rows.
class ClearTrackingTest : public DeviceFixture {
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 50;

    void SetUp() override { createDevice(kWidth, kHeight, kWidth, kHeight, &store); }

    const std::vector<std::uint32_t>& shown() { return store.window(testWindow()).frame; }
    const std::vector<std::uint32_t>& finish() {
        EXPECT_EQ(device->EndScene(), D3D_OK);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        return shown();
    }

    // A far square over the whole target: every pixel passes the depth test only where the
    // depth plane holds 1 again.
    void drawFarSquare() {
        const float z = 0.9f;
        const float l = -0.5f, t = -0.5f, r = kWidth - 0.5f, b = kHeight - 0.5f;
        ASSERT_EQ(draw(D3DPT_TRIANGLELIST, {at(l, t, z), at(r, t, z), at(r, b, z), at(l, t, z),
                                            at(r, b, z), at(l, b, z)}),
                  D3D_OK);
    }

    RegionCheckingStore store;
};

TEST_F(ClearTrackingTest, WhateverAFrameDrewTheNextFramesStartFromWhollyClearedPlanes) {
    struct Case {
        std::string name;
        bool shows;                    // whether the drawing leaves anything to see
        std::function<void()> drawing; // between beginFrame and the end of the frame
    };
    const float near = 0.5f;
    const Case cases[] = {
        {"a point in a band's last row", true, [&] { draw(D3DPT_POINTLIST, {at(17, 15, near)}); }},
        {"a point without the depth test", true,
         [&] {
             device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
             draw(D3DPT_POINTLIST, {at(300, 47, near)});
             device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
         }},
        {"a point in the last column", true, [&] { draw(D3DPT_POINTLIST, {at(1279, 20, near)}); }},
        {"a point in the last row of a short band", true,
         [&] { draw(D3DPT_POINTLIST, {at(600, 49, near)}); }},
        {"points either side of a tile's edge", true,
         [&] {
             draw(D3DPT_POINTLIST, {at(1023, 3, near), at(1024, 3, near)});
         }},
        {"a triangle much wider below its first row, to a tile's first column", true,
         [&] {
             draw(D3DPT_TRIANGLELIST,
                  {at(1024.5f, 15.5f, near), at(1024.5f, 31.5f, near), at(-0.5f, 31.5f, near)});
         }},
        {"a thin ribbon across every band", true,
         [&] {
             draw(D3DPT_TRIANGLELIST, {at(2, 0, near), at(5, 0, near), at(1270, 50, near),
                                       at(5, 0, near), at(1275, 50, near), at(1270, 50, near)});
         }},
        {"a rectangle of another colour and depth across a band's and a tile's edge", true,
         [&] {
             const D3DRECT rect = {1023, 10, 1030, 20};
             device->Clear(1, &rect, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00404040, 0.1f, 0);
         }},
        {"a whole clear to another colour and depth", true,
         [&] {
             device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00400000, 0.1f, 0);
         }},
        {"a depth-only rectangle nearer than anything", false,
         [&] {
             const D3DRECT rect = {7, 30, 300, 40};
             device->Clear(1, &rect, D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beginFrame();
        c.drawing();
        EXPECT_EQ(countLit(finish()) > 0, c.shows);

        beginFrame(); // colour: all black again
        EXPECT_EQ(countLit(finish()), 0);

        beginFrame(); // depth: all 1 again
        drawFarSquare();
        EXPECT_EQ(countLit(finish()), kWidth * kHeight);

        beginFrame(); // and the square is cleared away
        EXPECT_EQ(countLit(finish()), 0);
    }
    EXPECT_EQ(store.unnamed, 0);
    EXPECT_EQ(store.tooMany, 0);
}

TEST_F(ClearTrackingTest, ScatteredPointsAreNamedWithinOneRectangleARow) {
    beginFrame();
    finish();
    // Points in every third tile of every row: the region covers every change and stays
    // within the one rectangle a row a display keeps room for.
    beginFrame();
    std::vector<TestVertex> points;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; x += 48) {
            points.push_back(at(float(x + (y % 16)), float(y), 0.5f));
        }
    }
    draw(D3DPT_POINTLIST, points);
    EXPECT_EQ(countLit(finish()), int(points.size()));
    EXPECT_GE(store.named, 0);
    beginFrame();
    finish();
    EXPECT_GE(store.named, 0);
    EXPECT_EQ(store.unnamed, 0);
    EXPECT_EQ(store.tooMany, 0);
}

} // namespace
