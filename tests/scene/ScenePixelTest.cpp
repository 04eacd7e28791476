// The scene drawn by the software device, judged on the pixels of the presented frame. The window
// is the back buffer's size, so a frame pixel is a back-buffer pixel. Frame 0's camera stands at
// (50, 3, 0) looking at the origin: +z runs to the right of the picture, +y up.

#include <gtest/gtest.h>

#include <cstdint>

#include "math/Random.h"
#include "render/Renderer.h"
#include "scene/ParticleBucket.h"
#include "scene/PlanetBody.h"
#include "scene/PointLight.h"
#include "scene/Trail.h"
#include "scene/TriangleMesh.h"
#include "shell/diagnostics/WinClass.h"
#include "tests/render/support/DeviceRig.h"
#include "tests/render/support/LastFramePresenter.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb rgbOf(std::uint32_t pixel) {
    return Rgb{static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
               static_cast<int>(pixel & 0xFF)};
}

class ScenePixelTest : public testing::Test {
protected:
    void SetUp() override {
        seedRandom(2024);
        renderer = std::make_unique<Renderer>(&window);
        ASSERT_TRUE(renderer->isReady());
    }

    // Lit pixels in the rectangle [x0, x1) x [y0, y1).
    int litPixels(int x0, int y0, int x1, int y1) const {
        int lit = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                lit += (presenter.pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
            }
        }
        return lit;
    }

    // A body at the origin that has moved `ticks` ticks of `perTick` along +z.
    PlanetBody* movingBody(int ticks, float perTick) {
        auto* body =
            new PlanetBody(renderer.get(), 0.5f, 0.0f, 0.0f, 0.0f, 1000.0f, 1.0f, 0.0f, 0.0f);
        renderer->addObject(body);
        for (int i = 0; i < ticks; ++i) {
            body->translate(0.0f, 0.0f, perTick);
        }
        return body;
    }

    LastFramePresenter presenter{testWindowHandle(), 1280, 1024};
    WinClass window{testWindowHandle()};
    std::unique_ptr<Renderer> renderer;
};

struct ColourCase {
    const char* name;
    float red, green, blue;
};

void PrintTo(const ColourCase& c, std::ostream* out) {
    *out << c.name;
}

class BodyColourTest : public ScenePixelTest, public testing::WithParamInterface<ColourCase> {};

TEST_P(BodyColourTest, TheCubeAtTheCentreOfFrameZeroShowsItsOwnLightsColour) {
    const ColourCase& c = GetParam();
    renderer->addObject(
        new PlanetBody(renderer.get(), 4.0f, 0.0f, 0.0f, 0.0f, 1000.0f, c.red, c.green, c.blue));
    renderer->drawFrame(nullptr);
    ASSERT_EQ(presenter.frames, 1);
    ASSERT_EQ(presenter.frameWidth, 1280);

    // Lit from inside, the faces get the light's ambient part (weakened by distance) over the
    // grey ambient level: the light's colour on a floor of about 32.
    const Rgb centre = rgbOf(presenter.pixel(640, 512));
    const int channels[3] = {centre.r, centre.g, centre.b};
    const float wanted[3] = {c.red, c.green, c.blue};
    for (int k = 0; k < 3; ++k) {
        if (wanted[k] > 0.0f) {
            EXPECT_GT(channels[k], 60) << "channel " << k;
        } else {
            EXPECT_NEAR(channels[k], 32, 6) << "channel " << k;
        }
    }
    // Far from the cube the frame is black.
    EXPECT_EQ(presenter.pixel(20, 20) & 0xFFFFFF, 0u);
    EXPECT_EQ(presenter.pixel(1260, 1000) & 0xFFFFFF, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, BodyColourTest,
    testing::Values(ColourCase{"Red", 1.0f, 0.0f, 0.0f}, ColourCase{"Green", 0.0f, 1.0f, 0.0f},
                    ColourCase{"Blue", 0.0f, 0.0f, 1.0f}, ColourCase{"Yellow", 1.0f, 1.0f, 0.0f}),
    [](const testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

// A unit square in the plane x = 0, centred on the origin and facing the camera of frame 0, in
// two triangles wound clockwise as the camera sees them. Each normal is (1, 0, 0): the edges'
// cross product is as long as twice the triangle's area, 1 here.
TriangleMesh* squareFacingTheCamera(Renderer* renderer) {
    auto* square = new TriangleMesh(2, renderer);
    const float h = 0.5f;
    Triangle upper{{{{0, h, -h}, {}}, {{0, h, h}, {}}, {{0, -h, h}, {}}}};
    Triangle lower{{{{0, h, -h}, {}}, {{0, -h, h}, {}}, {{0, -h, -h}, {}}}};
    square->addTriangle(upper);
    square->addTriangle(lower);
    return square;
}

struct LightCase {
    const char* name;
    float reach;
    float x; // the light's position, on the line through the square's centre and the camera
    Rgb wanted;
};

void PrintTo(const LightCase& c, std::ostream* out) {
    *out << c.name;
}

class PointLightPixelTest : public ScenePixelTest, public testing::WithParamInterface<LightCase> {};

// Worked values. Every corner of the square is d' = sqrt(x^2 + 0.5) from a light at (x, 0, 0);
// the light weakens as 1 / d' up to its range ln(reach). A channel of the light's colour c
// gives 32/255 of grey ambient + c / d' from the light's ambient part + c / d' * x / d' from
// its diffuse part when the light is in front of the square (none when behind it). The light
// is coloured (0.5, 0.25, 0).
//   x = 2:  d' = 2.1213; red 0.1255 + 0.5 * 0.9158 = 0.5834 (149), green 0.3544 (90).
//   x = 4:  d' = 4.0620; red 0.1255 + 0.5 * 0.4886 = 0.3698 (94), green 0.2477 (63).
//   x = -2: behind, ambient part only: red 0.1255 + 0.5 * 0.4714 = 0.3612 (92), green 62.
//   reach 10 reaches ln 10 = 2.30, beyond 2.12; reach e reaches 1, short of the square.
TEST_P(PointLightPixelTest, TheSquareShowsTheLightsColourWeakenedByDistance) {
    const LightCase& c = GetParam();
    renderer->addObject(new PointLight(c.reach, c.x, 0.0f, 0.0f, 0.5f, 0.25f, 0.0f));
    renderer->addObject(squareFacingTheCamera(renderer.get()));
    renderer->drawFrame(nullptr);

    const Rgb centre = rgbOf(presenter.pixel(640, 512));
    EXPECT_NEAR(centre.r, c.wanted.r, 2);
    EXPECT_NEAR(centre.g, c.wanted.g, 2);
    EXPECT_NEAR(centre.b, c.wanted.b, 2);
}

INSTANTIATE_TEST_SUITE_P(Lights, PointLightPixelTest,
                         testing::Values(LightCase{"InFront", 1000.0f, 2.0f, {149, 90, 32}},
                                         LightCase{"FurtherAway", 1000.0f, 4.0f, {94, 63, 32}},
                                         LightCase{"Behind", 1000.0f, -2.0f, {92, 62, 32}},
                                         LightCase{"JustInReach", 10.0f, 2.0f, {149, 90, 32}},
                                         LightCase{"OutOfReach", 2.7182817f, 2.0f, {32, 32, 32}}),
                         [](const testing::TestParamInfo<LightCase>& info) {
                             return info.param.name;
                         });

TEST_F(ScenePixelTest, AMovedLightLightsTheNextFrameFromWhereItIsNow) {
    auto* light = new PointLight(1000.0f, 4.0f, 0.0f, 0.0f, 0.5f, 0.25f, 0.0f);
    renderer->addObject(light);
    renderer->addObject(squareFacingTheCamera(renderer.get()));
    renderer->drawFrame(nullptr);
    EXPECT_NEAR(rgbOf(presenter.pixel(640, 512)).r, 94, 2);

    light->translate(-1.0f, 0.0f, 0.0f);
    light->translate(-1.0f, 0.0f, 0.0f);
    renderer->drawFrame(nullptr);
    EXPECT_NEAR(rgbOf(presenter.pixel(640, 512)).r, 149, 2);
}

// The screen column of a point at depth 50 and z, with the back buffer's 1.25 stretch.
int columnOf(float z) {
    const float halfWidth = 50.0f * 0.41421356f; // tan(pi / 8)
    return static_cast<int>(640.0f + z / halfWidth * 640.0f);
}

TEST_F(ScenePixelTest, AMovingBodyLeavesItsTrailAndParticlesBehindIt) {
    movingBody(60, 0.2f); // 20 trail steps, to z = 12
    renderer->drawFrame(nullptr);

    const int start = columnOf(0.0f), body = columnOf(12.0f);
    // The ribbon: rows 510 to 514 along the path (y from -0.1 to 0.1), from the start to the
    // last cross-piece drawn; nothing ahead of the body or before the start.
    const int ribbonColumns = (body - 30) - (start + 10);
    EXPECT_GT(litPixels(start + 10, 510, body - 30, 515), 4 * ribbonColumns);
    EXPECT_EQ(litPixels(columnOf(14.0f), 400, 1280, 624), 0);
    EXPECT_EQ(litPixels(0, 400, start - 20, 624), 0);
    // The particles: single points above and below the ribbon, within the clouds' reach.
    EXPECT_GT(litPixels(start, 490, body, 509), 10);
    EXPECT_GT(litPixels(start, 516, body, 535), 10);
    EXPECT_EQ(litPixels(start, 300, body, 470), 0) << "nothing strays beyond the clouds";
}

// The row of a point at depth 50 and height y (the camera's small tilt aside).
int rowOf(float y) {
    const float halfHeight = 50.0f * 0.41421356f;
    return static_cast<int>(512.0f - y / halfHeight * 512.0f);
}

// A ribbon is seen from whichever side faces the camera: running towards +z shows the camera
// one face of each segment and running towards -z the other, and both must cover the quads
// between the cross-pieces whole.
TEST_F(ScenePixelTest, ATrailsRibbonIsWholeFromEitherSide) {
    for (const float direction : {1.0f, -1.0f}) {
        SCOPED_TRACE(direction > 0 ? "towards +z" : "towards -z");
        renderer = std::make_unique<Renderer>(&window);
        auto* trail = new Trail(renderer.get(), 50, 0.0f, 0.0f, 0.0f, 0.5f);
        renderer->addObject(trail);
        for (int step = 0; step < 10; ++step) {
            trail->translate(0.0f, 0.0f, direction);
        }
        renderer->drawFrame(nullptr);

        // Segments 1 to 9 are drawn, from z = 0 to 9 along the path, 1 high (y from -0.5 to
        // 0.5, sheared by the cross-pieces' slant). Well inside that every pixel is ribbon.
        const int x0 = columnOf(direction > 0 ? 1.0f : -8.0f);
        const int x1 = columnOf(direction > 0 ? 8.0f : -1.0f);
        const int y0 = rowOf(0.25f), y1 = rowOf(-0.25f);
        EXPECT_EQ(litPixels(x0, y0, x1, y1), (x1 - x0) * (y1 - y0));
    }
}

TEST_F(ScenePixelTest, LowerDetailThinsTheParticlesAndShortensTheTrail) {
    PlanetBody* body = movingBody(300, 0.04f); // 100 steps, to z = 12: both rings full
    ASSERT_EQ(body->getTrail().getParticles().getEmitted(), 2500);
    const int x0 = columnOf(-1.0f), x1 = columnOf(13.0f);

    renderer->drawFrame(nullptr);
    const int ribbonBefore = litPixels(x0, 510, x1, 515);
    const int cloudsBefore = litPixels(x0, 480, x1, 509) + litPixels(x0, 516, x1, 545);

    for (int i = 0; i < 40; ++i) {
        renderer->reduceDetail(); // trail 50 -> 10 places, particles 2500 -> 500
    }
    renderer->drawFrame(nullptr);
    const int ribbonAfter = litPixels(x0, 510, x1, 515);
    const int cloudsAfter = litPixels(x0, 480, x1, 509) + litPixels(x0, 516, x1, 545);
    EXPECT_LT(ribbonAfter, ribbonBefore * 2 / 3);
    EXPECT_LT(cloudsAfter, cloudsBefore / 2);
    EXPECT_GT(cloudsAfter, 0);

    // The body does not pass higher detail on: the picture stays as thin (the camera has moved
    // on by a frame, so a pixel here or there differs).
    for (int i = 0; i < 40; ++i) {
        renderer->increaseDetail();
    }
    renderer->drawFrame(nullptr);
    EXPECT_NEAR(litPixels(x0, 480, x1, 509) + litPixels(x0, 516, x1, 545), cloudsAfter,
                cloudsAfter / 10 + 2);
}

} // namespace
