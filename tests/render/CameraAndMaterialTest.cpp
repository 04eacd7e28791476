/*
 * Checks the camera and the material by calling the render functions on a DeviceRig and reading
 * back the calls and values it recorded. The eye position is first tested alone against known
 * points; the camera test then uses cameraEye to work out what the view matrix must do. The
 * matrices are judged mostly by where they send chosen points, using row vectors as Direct3D does.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "render/CameraAndMaterial.h"
#include "tests/render/support/DeviceRig.h"

using testing::ElementsAre;

namespace {

struct EyeCase {
    int frameCount;
    float x, y, z;
};

class CameraEyeTest : public testing::TestWithParam<EyeCase> {};

TEST_P(CameraEyeTest, CirclesTheOriginOneRadianEveryTwoHundredFrames) {
    const EyeCase& c = GetParam();
    const D3DXVECTOR3 eye = cameraEye(c.frameCount);
    // The angle is frameCount / 200 radians on a circle of radius 50: frame 100 gives 50 * cos 0.5
    // = 43.8791 and 50 * sin 0.5 = 23.9713. Negative frames mirror z.
    EXPECT_NEAR(eye.x, c.x, 1e-4);
    EXPECT_EQ(eye.y, 3.0f);
    EXPECT_NEAR(eye.z, c.z, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Frames, CameraEyeTest,
                         testing::Values(EyeCase{0, 50.0f, 3.0f, 0.0f},
                                         EyeCase{100, 43.8791f, 3.0f, 23.9713f},
                                         EyeCase{314, 0.0398f, 3.0f, 50.0f},
                                         EyeCase{628, -49.9999f, 3.0f, 0.0796f},
                                         EyeCase{-100, 43.8791f, 3.0f, -23.9713f}));

// Row vector times matrix, with w = 1.
D3DXVECTOR3 transformPoint(const D3DMATRIX& m, float x, float y, float z) {
    // The resulting w is not computed, so this suits the view matrix, which keeps w at 1, but not
    // the projection, which needs a divide.
    return D3DXVECTOR3(x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0],
                       x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1],
                       x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2]);
}

class CameraTest : public testing::TestWithParam<int> {
protected:
    DeviceRig rig;
};

TEST_P(CameraTest, LooksAtTheOriginWithYUpThroughTheFixedProjection) {
    const int frameCount = GetParam();
    setCamera(&rig.device, frameCount);
    // State 2 is the view and 3 the projection; the match is exact, so an extra call or another
    // order fails.
    EXPECT_THAT(rig.log, ElementsAre("SetTransform 2", "SetTransform 3"));

    const D3DXVECTOR3 eye = cameraEye(frameCount);
    const float distance = std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z);
    const D3DXVECTOR3 eyeInView = transformPoint(rig.view, eye.x, eye.y, eye.z);
    EXPECT_NEAR(eyeInView.x, 0.0f, 1e-4);
    EXPECT_NEAR(eyeInView.y, 0.0f, 1e-4);
    EXPECT_NEAR(eyeInView.z, 0.0f, 1e-4);
    // The origin lies straight ahead, and a point above it appears above the centre.
    const D3DXVECTOR3 originInView = transformPoint(rig.view, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(originInView.x, 0.0f, 1e-4);
    EXPECT_NEAR(originInView.y, 0.0f, 1e-4);
    // The distance is the square root of 50 * 50 + 3 * 3, about 50.09, and positive z is forward
    // in a left-handed view.
    EXPECT_NEAR(originInView.z, distance, 1e-3);
    EXPECT_GT(transformPoint(rig.view, 0.0f, 1.0f, 0.0f).y, 0.0f);

    // Vertical field of view pi/4, square aspect, near 1, far 500 (left-handed).
    const float yScale = 1.0f / std::tan(0.7853982f / 2.0f);
    const D3DMATRIX& p = rig.projection;
    EXPECT_NEAR(p.m[0][0], yScale, 1e-5);
    EXPECT_NEAR(p.m[1][1], yScale, 1e-5);
    // These two terms map depth to 0..1 after the divide by w: z = 1 gives 500/499 - 500/499 = 0,
    // and z = 500 gives 500 / 500 = 1.
    EXPECT_NEAR(p.m[2][2], 500.0f / 499.0f, 1e-6);
    // Copies the view-space z into w, which makes the divide shrink distant things.
    EXPECT_EQ(p.m[2][3], 1.0f);
    EXPECT_NEAR(p.m[3][2], -500.0f / 499.0f, 1e-6);
    EXPECT_EQ(p.m[3][3], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Frames, CameraTest, testing::Values(0, 100, 314, 628, 1000));

TEST(MaterialTest, IsWhiteInDiffuseAndAmbientAndNothingElse) {
    DeviceRig rig;
    setMaterial(&rig.device);
    EXPECT_THAT(rig.log, ElementsAre("SetMaterial"));
    const D3DMATERIAL9& m = rig.material;
    // Compared exactly, since 0 and 1 have exact float values and no arithmetic is expected on
    // them.
    for (const D3DCOLORVALUE& white : {m.Diffuse, m.Ambient}) {
        EXPECT_EQ(white.r, 1.0f);
        EXPECT_EQ(white.g, 1.0f);
        EXPECT_EQ(white.b, 1.0f);
        EXPECT_EQ(white.a, 1.0f);
    }
    for (const D3DCOLORVALUE& none : {m.Specular, m.Emissive}) {
        EXPECT_EQ(none.r, 0.0f);
        EXPECT_EQ(none.g, 0.0f);
        EXPECT_EQ(none.b, 0.0f);
        EXPECT_EQ(none.a, 0.0f);
    }
    EXPECT_EQ(m.Power, 0.0f);
}

} // namespace
