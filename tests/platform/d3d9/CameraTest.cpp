// The two D3DX matrices, the orbit camera's first frame seen through Present, and the depth
// test beyond the columns of a depth surface narrower than the back buffer.

#include <cmath>

#include "tests/platform/d3d9/DeviceFixture.h"

namespace {

// A quarter of pi, so 45 degrees. The cotangent of half of it, 1 / tan(22.5 degrees), is the
// 2.4142136 the projection test expects as its scale.
constexpr float kFov = 0.7853982f;

// Multiplies v as a row vector with an implied w of 1, so row 3 of the matrix holds the
// translation. The result is not divided by w: callers that pass a projection must divide it
// themselves.
D3DXVECTOR3 transform(const D3DXMATRIX& m, const D3DXVECTOR3& v, float& w) {
    D3DXVECTOR3 r(v.x * m(0, 0) + v.y * m(1, 0) + v.z * m(2, 0) + m(3, 0),
                  v.x * m(0, 1) + v.y * m(1, 1) + v.z * m(2, 1) + m(3, 1),
                  v.x * m(0, 2) + v.y * m(1, 2) + v.z * m(2, 2) + m(3, 2));
    w = v.x * m(0, 3) + v.y * m(1, 3) + v.z * m(2, 3) + m(3, 3);
    return r;
}

TEST(D3DXTest, LookAtMovesTheEyeToTheOriginLookingDownZ) {
    D3DXMATRIX view;
    const D3DXVECTOR3 eye(50, 3, 0), at(0, 0, 0), up(0, 1, 0);
    ASSERT_EQ(D3DXMatrixLookAtLH(&view, &eye, &at, &up), &view);
    float w = 0;
    const D3DXVECTOR3 e = transform(view, eye, w);
    EXPECT_NEAR(e.x, 0, 1e-5);
    EXPECT_NEAR(e.y, 0, 1e-5);
    EXPECT_NEAR(e.z, 0, 1e-5);
    const D3DXVECTOR3 o = transform(view, at, w);
    EXPECT_NEAR(o.x, 0, 1e-5);
    EXPECT_NEAR(o.y, 0, 1e-5);
    // The origin lies straight ahead, so its view depth is its whole distance from the eye,
    // sqrt(2509), about 50.09.
    EXPECT_NEAR(o.z, std::sqrt(50.0f * 50.0f + 9.0f), 1e-4);
    // Left-handed: with the camera on +x looking at the origin, +z is to the right.
    EXPECT_GT(transform(view, D3DXVECTOR3(0, 0, 1), w).x, 0.9f);
    EXPECT_GT(transform(view, D3DXVECTOR3(0, 1, 0), w).y, 0.9f);
    EXPECT_EQ(view(3, 3), 1.0f);
    EXPECT_EQ(D3DXMatrixLookAtLH(nullptr, &eye, &at, &up), nullptr);
}

TEST(D3DXTest, PerspectiveMapsNearToZeroAndFarToOne) {
    D3DXMATRIX p;
    ASSERT_EQ(D3DXMatrixPerspectiveFovLH(&p, kFov, 1.0f, 1.0f, 500.0f), &p);
    EXPECT_NEAR(p(0, 0), 2.4142136f, 1e-5);
    EXPECT_NEAR(p(1, 1), 2.4142136f, 1e-5);
    // With near n = 1 and far f = 500 these two terms are f / (f - n) and -n * f / (f - n). At z =
    // 1 they cancel to 0; at z = 500 they sum to 500, which divided by w = 500 gives 1.
    EXPECT_NEAR(p(2, 2), 500.0f / 499.0f, 1e-6);
    EXPECT_NEAR(p(3, 2), -500.0f / 499.0f, 1e-6);
    EXPECT_EQ(p(2, 3), 1.0f);
    EXPECT_EQ(p(3, 3), 0.0f);
    float w = 0;
    EXPECT_NEAR(transform(p, D3DXVECTOR3(0, 0, 1), w).z / w, 0.0f, 1e-6);
    EXPECT_NEAR(transform(p, D3DXVECTOR3(0, 0, 500), w).z / w, 1.0f, 1e-6);
    // An aspect ratio of 2 halves the horizontal scale.
    D3DXMatrixPerspectiveFovLH(&p, kFov, 2.0f, 1.0f, 500.0f);
    EXPECT_NEAR(p(0, 0), 2.4142136f / 2.0f, 1e-5);
}

class FullSizeTest : public DeviceFixture {
protected:
    // The back buffer is twice the window in each direction, so Present has to shrink the frame by
    // two.
    void SetUp() override { createDevice(1280, 1024, 640, 512); }

    // Identity transforms: a square of pixels, both windings so culling does not matter.
    std::vector<TestVertex> square(float left, float top, float size, float z) const {
        const TestVertex a = at(left, top, z), b = at(left + size, top, z),
                         c = at(left + size, top + size, z), d = at(left, top + size, z);
        // The first two triangles cover the square with one winding and the last two cover it
        // again with the other.
        return {a, b, c, a, c, d, a, c, b, a, d, c};
    }
};

TEST_F(FullSizeTest, FirstFrameLooksAtTheOriginFromFiftyThreeZero) {
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(50, 3, 0), origin(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &origin, &up);
    D3DXMatrixPerspectiveFovLH(&projection, kFov, 1.0f, 1.0f, 500.0f);
    beginFrame();
    // These must follow beginFrame, which sets every transform to identity.
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Little squares facing the camera around the origin, (0, 0, 5) and (0, 5, 0).
    auto quad = [](float y, float z) {
        // At a distance of about 50 a half side of 0.3 covers roughly 4 pixels each way, enough to
        // absorb the rounding in windowPixel.
        const float h = 0.3f;
        return std::vector<TestVertex>{{0, y - h, z - h, 0, 0, 0}, {0, y + h, z - h, 0, 0, 0},
                                       {0, y + h, z + h, 0, 0, 0}, {0, y - h, z - h, 0, 0, 0},
                                       {0, y + h, z + h, 0, 0, 0}, {0, y - h, z + h, 0, 0, 0}};
    };
    for (const auto& vertices : {quad(0, 0), quad(0, 5), quad(5, 0)}) {
        ASSERT_EQ(draw(D3DPT_TRIANGLELIST, vertices), D3D_OK);
    }
    const auto& frame = endFrame();
    const auto& window = presenter.window(testWindow());
    ASSERT_EQ(window.frameWidth, 640);
    ASSERT_EQ(window.frameHeight, 512);
    // Where a world point lands in the 640 x 512 window.
    auto windowPixel = [&](D3DXVECTOR3 p, int& x, int& y) {
        float w = 0;
        const D3DXVECTOR3 v = transform(view, p, w);
        const D3DXVECTOR3 c = transform(projection, v, w);
        // Clip x from -1 to 1 maps to 0 to 640, while y is flipped because rows count downwards.
        // For (0, 0, 5), x / w is about 0.241, which gives column 397; for (0, 5, 0), y / w is
        // about 0.242, which gives row 194.
        x = int((c.x / w + 1.0f) * 0.5f * 640.0f);
        y = int((1.0f - c.y / w) * 0.5f * 512.0f);
    };
    int x = 0, y = 0;
    windowPixel(origin, x, y);
    EXPECT_NEAR(x, 320, 1);
    EXPECT_NEAR(y, 256, 1);
    EXPECT_NE(pixel(frame, 320, 256), 0u);
    windowPixel(D3DXVECTOR3(0, 0, 5), x, y);
    EXPECT_GT(x, 360); // +z is on the right
    EXPECT_NE(pixel(frame, x, y), 0u);
    windowPixel(D3DXVECTOR3(0, 5, 0), x, y);
    EXPECT_LT(y, 200); // +y is up
    EXPECT_NE(pixel(frame, x, y), 0u);
    EXPECT_EQ(pixel(frame, 10, 10), 0u);
}

TEST_F(FullSizeTest, DepthIsTestedBeyondANarrowerDepthSurface) {
    IDirect3DSurface9* surface = nullptr;
    // The back buffer is 1280 wide, so columns 1024 to 1279 have no counterpart in this surface.
    // Of the squares below, those at 900 lie inside its width and those at 1100 and 1200 lie
    // beyond it.
    ASSERT_EQ(device->CreateDepthStencilSurface(1024, 1024, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0,
                                                TRUE, &surface, nullptr),
              D3D_OK);
    ASSERT_EQ(device->SetDepthStencilSurface(surface), D3D_OK);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    D3DMATERIAL9 material{};
    material.Ambient = {1, 1, 1, 1};
    for (float left : {900.0f, 1100.0f, 1200.0f}) {
        std::vector<std::uint32_t> frames[2];
        for (int order = 0; order < 2; ++order) {
            beginFrame();
            // Has to come after beginFrame, which turns lighting off. No light is enabled, so the
            // white ambient material takes exactly the D3DRS_AMBIENT colour.
            device->SetRenderState(D3DRS_LIGHTING, TRUE);
            device->SetMaterial(&material);
            for (int k = 0; k < 2; ++k) {
                // Order 0 draws the near red square first, order 1 the far green one.
                const bool drawNear = (k == 0) == (order == 0);
                device->SetRenderState(D3DRS_AMBIENT, drawNear ? 0x00ff0000 : 0x0000ff00);
                draw(D3DPT_TRIANGLELIST,
                     drawNear ? square(left, 500, 60, 0.25f) : square(left + 20, 520, 60, 0.75f));
            }
            frames[order] = endFrame();
        }
        // Without a depth test the later square would win the overlap, and the two orders would
        // differ.
        EXPECT_EQ(frames[0], frames[1]) << left;
        // Window pixel (x, y) shows back buffer pixel (2x + 1, 2y + 1).
        EXPECT_EQ(pixel(frames[0], int(left + 30) / 2, 270), 0x00ff0000u) << left;
        EXPECT_EQ(pixel(frames[0], int(left + 70) / 2, 285), 0x0000ff00u) << left;
    }
    surface->Release();
}

TEST_F(FullSizeTest, PresentFollowsTheWindowSize) {
    beginFrame();
    // Odd coordinates are the ones the halved window samples: (1, 1) lands on (0, 0) and (1279,
    // 1023) on (639, 511).
    draw(D3DPT_POINTLIST, {at(1, 1, 0.5f), at(1279, 1023, 0.5f)});
    const auto& half = endFrame();
    EXPECT_EQ(pixel(half, 0, 0), 0x00ffffffu);
    EXPECT_EQ(pixel(half, 639, 511), 0x00ffffffu);
    EXPECT_EQ(countLit(half), 2);

    presenter.resize(testWindow(), 1280, 1024);
    // Nothing is drawn again: the same back buffer is presented, now one pixel to one, so the
    // second point appears at its own coordinates.
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const auto& window = presenter.window(testWindow());
    ASSERT_EQ(window.frameWidth, 1280);
    EXPECT_EQ(pixel(window.frame, 1279, 1023), 0x00ffffffu);

    // Wider than the back buffer but far shorter, so one direction grows while the other shrinks.
    // The reference taken above is read again and must show the new size.
    presenter.resize(testWindow(), 2560, 100);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(window.frameWidth, 2560);
    EXPECT_EQ(window.frameHeight, 100);

    presenter.removeWindow(testWindow());
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    presenter.addWindow(testWindow(), 64, 64);
}

} // namespace
