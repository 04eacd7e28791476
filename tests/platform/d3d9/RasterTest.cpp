// Coverage, culling, depth, clipping and points, read from presented frames. Transforms are
// the identity, so clip space is pixel space: see DeviceFixture::at.

#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "tests/platform/d3d9/DeviceFixture.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

class RasterTest : public DeviceFixture {
protected:
    Pixels coverage(const std::vector<TestVertex>& triangles) {
        beginFrame();
        EXPECT_EQ(draw(D3DPT_TRIANGLELIST, triangles), D3D_OK);
        const auto& frame = endFrame();
        Pixels covered;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (pixel(frame, x, y) != 0) {
                    covered.insert({x, y});
                }
            }
        }
        return covered;
    }

    // Draws with the global ambient level as the colour (no lights, lighting on).
    void setColour(D3DCOLOR colour) {
        D3DMATERIAL9 material{};
        material.Ambient = {1, 1, 1, 1};
        device->SetMaterial(&material);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_AMBIENT, colour);
    }
};

TEST_F(RasterTest, TrianglesSharingAnEdgeCoverEachPixelOnce) {
    // The square from pixel centre (10, 10) to (20, 20), split along either diagonal: the top
    // and left edges are inside, the right and bottom ones belong to the neighbours.
    Pixels square;
    for (int y = 10; y < 20; ++y) {
        for (int x = 10; x < 20; ++x) {
            square.insert({x, y});
        }
    }
    const TestVertex a = at(10, 10, 0.5f), b = at(20, 10, 0.5f), c = at(20, 20, 0.5f),
                     d = at(10, 20, 0.5f);
    const std::vector<std::pair<std::vector<TestVertex>, std::vector<TestVertex>>> splits = {
        {{a, b, c}, {a, c, d}}, {{a, b, d}, {b, c, d}}};
    for (const auto& [first, second] : splits) {
        const Pixels one = coverage(first);
        const Pixels two = coverage(second);
        Pixels both;
        for (const auto& p : one) {
            EXPECT_EQ(two.count(p), 0u) << "pixel " << p.first << "," << p.second << " twice";
        }
        both.insert(one.begin(), one.end());
        both.insert(two.begin(), two.end());
        EXPECT_EQ(both, square);
    }
}

TEST_F(RasterTest, StripsAndFansCoverWhatTheirListsCover) {
    const TestVertex a = at(10, 10, 0.5f), b = at(30, 10, 0.5f), c = at(30, 30, 0.5f),
                     d = at(10, 30, 0.5f);
    const Pixels list = coverage({a, b, c, a, c, d});
    ASSERT_EQ(list.size(), 400u);
    for (D3DPRIMITIVETYPE type : {D3DPT_TRIANGLESTRIP, D3DPT_TRIANGLEFAN}) {
        // Strip a b d c: triangles (a, b, d) and (b, c, d) after the second one's winding is
        // turned; fan a b c d: (a, b, c) and (a, c, d).
        const std::vector<TestVertex> vertices = type == D3DPT_TRIANGLESTRIP
                                                     ? std::vector<TestVertex>{a, b, d, c}
                                                     : std::vector<TestVertex>{a, b, c, d};
        beginFrame();
        IDirect3DVertexBuffer9* buffer = makeBuffer(vertices);
        device->SetStreamSource(0, buffer, 0, sizeof(TestVertex));
        device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
        ASSERT_EQ(device->DrawPrimitive(type, 0, 2), D3D_OK);
        EXPECT_EQ(device->DrawPrimitive(type, 0, 3), D3DERR_INVALIDCALL);
        const auto& frame = endFrame();
        Pixels covered;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (pixel(frame, x, y) != 0) {
                    covered.insert({x, y});
                }
            }
        }
        EXPECT_EQ(covered, list) << type;
    }
}

TEST_F(RasterTest, CullingByWinding) {
    const TestVertex a = at(10, 10, 0.5f), b = at(30, 10, 0.5f), c = at(10, 30, 0.5f);
    const std::vector<TestVertex> clockwise = {a, b, c};
    const std::vector<TestVertex> counterClockwise = {a, c, b};
    struct Case {
        DWORD mode; // 0: the default
        bool clockwiseDrawn;
        bool counterClockwiseDrawn;
    };
    for (const Case& c : {Case{0, true, false}, Case{D3DCULL_CCW, true, false},
                          Case{D3DCULL_CW, false, true}, Case{D3DCULL_NONE, true, true}}) {
        if (c.mode != 0) {
            device->SetRenderState(D3DRS_CULLMODE, c.mode);
        }
        EXPECT_EQ(!coverage(clockwise).empty(), c.clockwiseDrawn) << "mode " << c.mode;
        EXPECT_EQ(!coverage(counterClockwise).empty(), c.counterClockwiseDrawn)
            << "mode " << c.mode;
    }
}

TEST_F(RasterTest, DepthOrderDoesNotDependOnDrawOrder) {
    const std::vector<TestVertex> nearTriangle = {at(5, 5, 0.3f), at(40, 5, 0.3f), at(5, 40, 0.3f)};
    const std::vector<TestVertex> farTriangle = {at(20, 20, 0.6f), at(60, 20, 0.6f),
                                                 at(20, 60, 0.6f)};
    std::vector<std::uint32_t> frames[2];
    for (int order = 0; order < 2; ++order) {
        beginFrame();
        for (int k = 0; k < 2; ++k) {
            const bool drawNear = (k == 0) == (order == 0);
            setColour(drawNear ? 0x00ff0000 : 0x0000ff00);
            draw(D3DPT_TRIANGLELIST, drawNear ? nearTriangle : farTriangle);
        }
        frames[order] = endFrame();
    }
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_EQ(pixel(frames[0], 22, 22), 0x00ff0000u); // both cover it; the nearer shows
    EXPECT_EQ(pixel(frames[0], 50, 22), 0x0000ff00u);
}

TEST_F(RasterTest, TriangleCrossingTheNearPlaneDrawsItsPartInFront) {
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 1.0f, 500.0f);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // A floor at y = -1 from behind the camera (z = -5) to z = 5, and one wholly behind it.
    const std::vector<TestVertex> crossing = {
        {0, -1, -5, 0, 0, 0}, {-1, -1, 5, 0, 0, 0}, {1, -1, 5, 0, 0, 0}};
    const std::vector<TestVertex> behind = {
        {0, -1, -5, 0, 0, 0}, {-1, -1, -0.5f, 0, 0, 0}, {1, -1, -0.5f, 0, 0, 0}};
    beginFrame();
    device->SetTransform(D3DTS_PROJECTION, &projection);
    EXPECT_EQ(draw(D3DPT_TRIANGLELIST, behind), D3D_OK);
    EXPECT_EQ(countLit(endFrame()), 0);

    beginFrame();
    device->SetTransform(D3DTS_PROJECTION, &projection);
    EXPECT_EQ(draw(D3DPT_TRIANGLELIST, crossing), D3D_OK);
    const auto& frame = endFrame();
    // (0, -1, 3) lies on the floor in front of the camera: y' = -cot(pi/8) / 3.
    const float ndc = -1.0f / std::tan(0.7853982f / 2.0f) / 3.0f;
    const int row = int(std::lround((1.0f - ndc) * 0.5f * float(height)));
    EXPECT_NE(pixel(frame, width / 2, row), 0u);
    EXPECT_EQ(pixel(frame, width / 2, height / 2 - 2), 0u); // above the horizon
}

TEST_F(RasterTest, PointsCoverOnePixelEachAndTheNearestWins) {
    beginFrame();
    setColour(0x00ff0000);
    ASSERT_EQ(draw(D3DPT_POINTLIST, {at(3, 4, 0.5f),
                                     at(60.4f, 10.3f, 0.5f),
                                     at(0, 63, 0.5f),
                                     at(30, 30, 0.2f),
                                     {2.0f, 0, 0.5f, 0, 0, 0},
                                     {0, 0, 1.5f, 0, 0, 0},
                                     {0, 0, -0.5f, 0, 0, 0}}),
              D3D_OK);
    setColour(0x0000ff00);
    ASSERT_EQ(draw(D3DPT_POINTLIST, {at(30, 30, 0.6f), at(40, 40, 0.6f)}), D3D_OK);
    const auto& frame = endFrame();
    EXPECT_EQ(pixel(frame, 3, 4), 0x00ff0000u);
    EXPECT_EQ(pixel(frame, 60, 10), 0x00ff0000u);
    EXPECT_EQ(pixel(frame, 0, 63), 0x00ff0000u);
    EXPECT_EQ(pixel(frame, 30, 30), 0x00ff0000u); // the later, farther point is hidden
    EXPECT_EQ(pixel(frame, 40, 40), 0x0000ff00u);
    EXPECT_EQ(countLit(frame), 5); // points outside the view volume are dropped
}

TEST_F(RasterTest, GarbageVerticesAreDroppedOrClipped) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 3.0e38f;
    struct Case {
        const char* name;
        std::vector<TestVertex> vertices;
        bool mayDraw; // huge but finite triangles are clipped and may cover pixels
    };
    const std::vector<Case> cases = {
        {"nan", {{nan, 0, 0.5f, 0, 0, 1}, at(30, 10, 0.5f), at(10, 30, 0.5f)}, false},
        {"inf", {{inf, inf, 0.5f, 0, 0, 1}, at(30, 10, 0.5f), at(10, 30, 0.5f)}, false},
        {"minusInfDepth", {at(10, 10, -inf), at(30, 10, 0.5f), at(10, 30, 0.5f)}, false},
        {"allNan",
         {{nan, nan, nan, nan, nan, nan}, {nan, nan, nan, 0, 0, 0}, {nan, nan, nan, 0, 0, 0}},
         false},
        {"huge",
         {{-huge, huge, 0.5f, 0, 0, 0}, {huge, huge, 0.5f, 0, 0, 0}, {0, -huge, 0.5f, 0, 0, 0}},
         true},
        {"hugeDepth",
         {{-1, 1, huge, 0, 0, 0}, {1, 1, -huge, 0, 0, 0}, {0, -1, 0.5f, 0, 0, 0}},
         true},
        {"overflowsInTransform",
         {{1e30f, 1e30f, 1e30f, 0, 0, 0},
          {-1e30f, 1e30f, 0.5f, 0, 0, 0},
          {0, -1e30f, 0.5f, 0, 0, 0}},
         true},
    };
    for (const Case& c : cases) {
        for (DWORD lighting : {FALSE, TRUE}) {
            for (D3DPRIMITIVETYPE type : {D3DPT_TRIANGLELIST, D3DPT_POINTLIST}) {
                beginFrame();
                device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
                device->SetRenderState(D3DRS_LIGHTING, lighting);
                D3DLIGHT9 light{};
                light.Type = D3DLIGHT_POINT;
                light.Diffuse = light.Ambient = {1, 1, 1, 0};
                light.Range = 6.9f;
                light.Attenuation1 = 1;
                device->SetLight(0, &light);
                device->LightEnable(0, TRUE);
                EXPECT_EQ(draw(type, c.vertices), D3D_OK) << c.name;
                const auto& frame = endFrame();
                const int lit = countLit(frame);
                if (!c.mayDraw && type == D3DPT_TRIANGLELIST) {
                    EXPECT_EQ(lit, 0) << c.name;
                }
                // Only the finite vertices can be points, and each is at most one pixel.
                if (type == D3DPT_POINTLIST) {
                    EXPECT_LE(lit, 2) << c.name;
                }
            }
        }
    }
}

TEST_F(RasterTest, NanNormalLightsWithTheAmbientPartOnly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    beginFrame();
    setColour(0x00404040);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {1, 1, 1, 0};
    light.Position = {0, 0, 1};
    light.Range = 6.9f;
    light.Attenuation1 = 1;
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    draw(D3DPT_POINTLIST, {at(5, 5, 0.5f, nan, nan, nan)});
    EXPECT_EQ(pixel(endFrame(), 5, 5), 0x00404040u);
}

} // namespace

namespace {

// A back buffer of 16 bands of rows, so that one draw's points can lie in one band, in a few,
// or in many: each band must find and draw every point of its own.
class TallTargetTest : public DeviceFixture {
protected:
    void SetUp() override { createDevice(32, 256, 32, 256); }
};

TEST_F(TallTargetTest, PointsInOneFewOrManyBandsAreAllDrawnAndDepthTested) {
    struct Layout {
        const char* name;
        int firstRow;
        int rowStep;
    };
    for (const Layout& layout :
         {Layout{"one band", 16, 0}, Layout{"three bands", 8, 1}, Layout{"every band", 0, 9}}) {
        beginFrame();
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        std::vector<TestVertex> points;
        for (int k = 0; k < 28; ++k) {
            points.push_back(at(float(k), float(layout.firstRow + layout.rowStep * k), 0.5f));
        }
        // Farther points drawn later on the first two pixels add none.
        points.push_back(at(0, float(layout.firstRow), 0.9f));
        points.push_back(at(1, float(layout.firstRow + layout.rowStep), 0.7f));
        ASSERT_EQ(draw(D3DPT_POINTLIST, points), D3D_OK);
        const auto& frame = endFrame();
        EXPECT_EQ(countLit(frame), 28) << layout.name;
        for (int k = 0; k < 28; ++k) {
            EXPECT_EQ(pixel(frame, k, layout.firstRow + layout.rowStep * k), 0x00ffffffu)
                << layout.name << ", point " << k;
        }
    }
}

// Of two points on one pixel at one depth the later is seen: drawing by bands must keep the
// order of a draw's points wherever the two fall among them (the same group of a job, other
// groups, other jobs), among points dropped off the target and points in other bands.
TEST_F(TallTargetTest, OfTwoPointsOnOnePixelAtOneDepthTheLaterIsSeen) {
    beginFrame();
    D3DMATERIAL9 material{};
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    device->SetMaterial(&material);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {1, 1, 1, 0};
    light.Position = {0, 0, -1};
    light.Range = 10;
    light.Attenuation1 = 1;
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    // Facing the light the point is lit; facing away it has the ambient level only.
    auto lit = [&](int x, int y) { return at(float(x), float(y), 0.5f, 0, 0, -1); };
    auto dark = [&](int x, int y) { return at(float(x), float(y), 0.5f, 0, 0, 1); };
    std::vector<TestVertex> points;
    for (int k = 0; k < 600; ++k) {
        // Fillers in every band, and every ninth point off the target.
        points.push_back(k % 9 == 0 ? TestVertex{5, 0, 0.5f, 0, 0, 0}
                                    : at(float(20 + k % 10), float((k * 37) % 256), 0.5f));
    }
    struct Pair {
        int x, y, earlier, later;
        bool litLast;
    };
    // One job holds 256 points, whose bands are compared and walked in groups of up to 64.
    const Pair pairs[] = {{3, 10, 5, 200, true},  {4, 250, 6, 250, false},
                          {5, 130, 70, 71, true}, {6, 64, 130, 131, false},
                          {7, 20, 10, 290, true}, {8, 255, 255, 256, false},
                          {9, 0, 300, 599, true}, {10, 100, 1, 599 - 1, false}};
    for (const Pair& pair : pairs) {
        points[std::size_t(pair.earlier)] =
            pair.litLast ? dark(pair.x, pair.y) : lit(pair.x, pair.y);
        points[std::size_t(pair.later)] = pair.litLast ? lit(pair.x, pair.y) : dark(pair.x, pair.y);
    }
    ASSERT_EQ(draw(D3DPT_POINTLIST, points), D3D_OK);
    const auto& frame = endFrame();
    const std::uint32_t ambientOnly = 0x00202020;
    for (const Pair& pair : pairs) {
        const std::uint32_t seen = pixel(frame, pair.x, pair.y);
        if (pair.litLast) {
            EXPECT_GT(seen & 0xff, ambientOnly & 0xff)
                << "points " << pair.earlier << ", " << pair.later;
        } else {
            EXPECT_EQ(seen, ambientOnly) << "points " << pair.earlier << ", " << pair.later;
        }
    }
}

} // namespace

namespace {

// A clear refills only what was drawn since the last clear to the same value; whatever the
// frames before drew, each frame must start from a plane that is wholly cleared.
TEST_F(TallTargetTest, EveryFrameStartsFromWhollyClearedPlanes) {
    // Frame 1: a near triangle over several bands and points in others.
    beginFrame();
    ASSERT_EQ(draw(D3DPT_TRIANGLELIST, {at(2, 10, 0.2f), at(30, 10, 0.2f), at(2, 90, 0.2f)}),
              D3D_OK);
    ASSERT_EQ(draw(D3DPT_POINTLIST, {at(5, 200, 0.2f), at(31, 255, 0.2f)}), D3D_OK);
    EXPECT_GT(countLit(endFrame()), 100);

    // Frame 2: nothing drawn: all black again.
    beginFrame();
    EXPECT_EQ(countLit(endFrame()), 0);

    // Frame 3: a far point where the near triangle was; the depth plane must hold 1 again.
    beginFrame();
    ASSERT_EQ(draw(D3DPT_POINTLIST, {at(4, 20, 0.9f)}), D3D_OK);
    EXPECT_EQ(countLit(endFrame()), 1);

    // A clear to another colour refills everything, and a rectangle of yet another colour
    // in the middle of it is cleared away by the next whole clear.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00400000, 1.0f, 0), D3D_OK);
    const D3DRECT rect = {3, 40, 9, 50};
    ASSERT_EQ(device->Clear(1, &rect, D3DCLEAR_TARGET, 0x00000040, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const auto& red = presenter.window(testWindow()).frame;
    EXPECT_EQ(pixel(red, 0, 0), 0x00400000u);
    EXPECT_EQ(pixel(red, 31, 255), 0x00400000u);
    EXPECT_EQ(pixel(red, 4, 45), 0x00000040u);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00400000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(pixel(presenter.window(testWindow()).frame, 4, 45), 0x00400000u);
    beginFrame();
    EXPECT_EQ(countLit(endFrame()), 0);
}

} // namespace

namespace {

class WideTargetTest : public DeviceFixture {
protected:
    void SetUp() override { createDevice(1280, 32, 1280, 32); }
};

// Drawing over every column tile of a wide target, then over a few: each next frame is black.
TEST_F(WideTargetTest, DrawingAcrossTheWholeWidthIsClearedAway) {
    beginFrame();
    ASSERT_EQ(draw(D3DPT_TRIANGLELIST, {at(0, 2, 0.5f), at(1279, 2, 0.5f), at(0, 30, 0.5f)}),
              D3D_OK);
    EXPECT_GT(countLit(endFrame()), 10000);
    beginFrame();
    ASSERT_EQ(draw(D3DPT_POINTLIST, {at(0, 5, 0.5f), at(640, 20, 0.5f), at(1279, 31, 0.5f)}),
              D3D_OK);
    EXPECT_EQ(countLit(endFrame()), 3);
    beginFrame();
    EXPECT_EQ(countLit(endFrame()), 0);
}

} // namespace
