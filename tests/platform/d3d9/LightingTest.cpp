// The fixed-function light sum seen in the pixels: the vertex at the top-left corner of a
// triangle sits on a pixel centre, so that pixel shows exactly the vertex's lit colour.

#include <algorithm>
#include <cmath>
#include <ostream>

#include "platform/d3d9/SoftwareDevice.h"
#include "platform/d3d9/backend/LightingReference.h"
#include "tests/platform/d3d9/DeviceFixture.h"

namespace {

// Each scene here is lit twice, once by the device and once by a formula on the CPU, and the two
// colours are compared at chosen pixels. In the parameterised cases one list of these records
// feeds both sides: the test turns each into a D3DLIGHT9, while expectedColour turns it into a
// LightRecord and leaves the index out, since the sum must not depend on it. Positions are in view
// space, like kVertex. The later tests set up their lights directly and check the long point runs,
// the lighting and enable switches, and the limit on active lights.
struct Light {
    DWORD index;
    float x, y, z;
    D3DCOLORVALUE diffuse;
    D3DCOLORVALUE ambient;
    float range;
};

// One scene: the normal goes on all three corners of the triangle, though only the corner at
// kVertex is checked. An empty light list leaves just the global ambient level.
struct LightingCase {
    const char* name;
    float nx, ny, nz; // the lit vertex's normal, used as given
    std::vector<Light> lights;
};

// Test listings name a case, not its bytes.
void PrintTo(const LightingCase& c, std::ostream* os) {
    *os << c.name;
}

// The lit vertex: pixel (32, 32) of the 64 x 64 target, depth 0.5, in view space (0, 0, 0.5).
constexpr float kVertex[3] = {0.0f, 0.0f, 0.5f};
// The saver's ambient level, dark grey, and the same as floats.
constexpr D3DCOLOR kAmbient = 0x00202020;
// 0x20 is 32, so this must change together with kAmbient: the device is given one and the expected
// sums start from the other.
constexpr float kGlobalAmbient = 32.0f / 255.0f;

// The device's lighting reference (held to worked values in LightingReferenceTest) for the lit
// vertex, with a white material and attenuation 1 / d.
std::uint32_t expectedColour(const LightingCase& c) {
    d3d9sw::DrawState state{};
    for (int k = 0; k < 3; ++k) {
        state.globalAmbient[k] = kGlobalAmbient;
        state.materialAmbient[k] = 1.0f;
        state.materialDiffuse[k] = 1.0f;
    }
    std::vector<d3d9sw::LightRecord> lights;
    for (const Light& l : c.lights) {
        // The range goes in squared, and the factors 0, 1, 0 give 1 / (0 + 1 x d + 0 x d^2),
        // matching the Attenuation1 = 1 that the test sets on an otherwise zeroed D3DLIGHT9.
        lights.push_back({l.x,
                          l.y,
                          l.z,
                          l.range * l.range,
                          0.0f,
                          1.0f,
                          0.0f,
                          {l.diffuse.r, l.diffuse.g, l.diffuse.b},
                          {l.ambient.r, l.ambient.g, l.ambient.b}});
    }
    const float normal[3] = {c.nx, c.ny, c.nz};
    float rgb[3];
    d3d9sw::referenceVertexColour(state, lights.data(), int(lights.size()), kVertex, normal, rgb);
    return d3d9sw::packColor(rgb[0], rgb[1], rgb[2]);
}

// Gives the largest difference over the three low bytes and ignores the top byte, so 0x00202020
// against 0x00212020 gives 1. Taking the maximum, not a sum, lets every channel be off by one
// rounding step at once.
int channelDifference(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // Both bytes become int before the subtraction; unsigned, 0x1f - 0x20 would wrap round
        // instead of giving -1.
        largest = std::max(largest, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    }
    return largest;
}

const D3DCOLORVALUE kBlack{0, 0, 0, 0};
const D3DCOLORVALUE kWhite{1, 1, 1, 0};
const D3DCOLORVALUE kRed{1, 0, 0, 0};
const D3DCOLORVALUE kGreen{0, 1, 0, 0};
// Three unequal channels, so that a mix-up of red, green and blue shows in the result.
const D3DCOLORVALUE kSteel{0.2f, 0.4f, 0.6f, 0};

// The parameter comes in through WithParamInterface because DeviceFixture already brings the gtest
// Test base, which TestWithParam would add a second time.
class LightingTest : public DeviceFixture, public ::testing::WithParamInterface<LightingCase> {};

TEST_P(LightingTest, LitVertexHasTheColourOfTheLightingFormula) {
    const LightingCase& c = GetParam();
    beginFrame();
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, kAmbient);
    D3DMATERIAL9 material{};
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    ASSERT_EQ(device->SetMaterial(&material), D3D_OK);
    for (const Light& l : c.lights) {
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_POINT;
        light.Diffuse = l.diffuse;
        light.Ambient = l.ambient;
        light.Position = {l.x, l.y, l.z};
        light.Range = l.range;
        light.Attenuation1 = 1.0f;
        ASSERT_EQ(device->SetLight(l.index, &light), D3D_OK);
        ASSERT_EQ(device->LightEnable(l.index, TRUE), D3D_OK);
    }
    ASSERT_EQ(draw(D3DPT_TRIANGLELIST,
                   {at(32, 32, 0.5f, c.nx, c.ny, c.nz), at(60, 32, 0.5f, c.nx, c.ny, c.nz),
                    at(32, 60, 0.5f, c.nx, c.ny, c.nz)}),
              D3D_OK);
    const auto& frame = endFrame();
    // One step per channel is allowed for rounding differences between the device's path and the
    // reference.
    EXPECT_LE(channelDifference(pixel(frame, 32, 32), expectedColour(c)), 1)
        << std::hex << pixel(frame, 32, 32) << " expected " << expectedColour(c);
}

// The vertex is at z = 0.5, so a light at z = 2.5 is at d = 2 and halves its colours; with a
// normal of length 0.25, white diffuse adds 0.25 / 2 = 0.125. SlantedLight is offset by (1.5, 0,
// 1.5): N . L = 0.7071 over d = 2.1213 adds 0.3333. In SeveralLightsAtAnyIndex the last light is
// at d = 5.5, beyond its range of 5, and must add nothing; red there is 0.1255 + 0.2 + 0.2 +
// 0.3333 = 0.8588. ColoursClampToOne has d = 0.2, a factor of 5.
INSTANTIATE_TEST_SUITE_P(
    Formula, LightingTest,
    ::testing::Values(
        LightingCase{"GlobalAmbientOnly", 0, 0, 0, {}},
        LightingCase{"ZeroNormalGetsAmbientOnly", 0, 0, 0, {{0, 0, 0, 2.5f, kWhite, kSteel, 6.9f}}},
        LightingCase{
            "AmbientFallsAsOneOverDistance", 0, 0, 0, {{0, 0, 0, 4.5f, kBlack, kWhite, 6.9f}}},
        LightingCase{"DiffuseFacingTheLight", 0, 0, 1, {{0, 0, 0, 2.5f, kSteel, kBlack, 6.9f}}},
        LightingCase{"QuarterLengthNormalLightsAQuarter",
                     0,
                     0,
                     0.25f,
                     {{0, 0, 0, 2.5f, kWhite, kBlack, 6.9f}}},
        LightingCase{"NormalAwayFromTheLightGetsNoDiffuse",
                     0,
                     0,
                     -1,
                     {{0, 0, 0, 2.5f, kWhite, kSteel, 6.9f}}},
        LightingCase{"SlantedLight", 1, 0, 0, {{0, 1.5f, 0.0f, 2.0f, kWhite, kBlack, 6.9f}}},
        LightingCase{"NothingBeyondRange", 0, 0, 1, {{0, 0, 0, 2.5f, kWhite, kWhite, 1.9f}}},
        LightingCase{"SeveralLightsAtAnyIndex",
                     0,
                     0,
                     0.5f,
                     {{0, 0, 0, 3.0f, kRed, kBlack, 6.9f},
                      {7, 1.0f, 0, 0.5f, kGreen, kSteel, 6.9f},
                      {1000, 0, -3.0f, 0.5f, kSteel, kRed, 6.9f},
                      {4000000000u, 0, 0, 6.0f, kWhite, kWhite, 5.0f}}},
        LightingCase{"ColoursClampToOne", 0, 0, 1, {{3, 0, 0, 0.7f, kWhite, kWhite, 6.9f}}}),
    [](const ::testing::TestParamInfo<LightingCase>& info) { return info.param.name; });

// Long runs of zero normals (trails, particles) take a faster path; it must give the same sums.
TEST_F(DeviceFixture, RunsOfZeroNormalPointsFollowTheFormula) {
    beginFrame();
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, kAmbient);
    D3DMATERIAL9 material{};
    material.Diffuse = material.Ambient = {1, 1, 1, 1};
    device->SetMaterial(&material);
    const D3DCOLORVALUE lights[2] = {{0.3f, 0.6f, 0.9f, 0}, {0.5f, 0.1f, 0.0f, 0}};
    const float positions[2][3] = {{0.0f, 0.4f, 0.8f}, {-0.5f, 0.2f, 0.6f}};
    for (DWORD l = 0; l < 2; ++l) {
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_POINT;
        light.Ambient = lights[l];
        // White diffuse must leave no trace, as the points have zero normals; the expected sum
        // below has ambient parts only.
        light.Diffuse = {1, 1, 1, 0};
        light.Position = {positions[l][0], positions[l][1], positions[l][2]};
        light.Range = 0.9f;
        light.Attenuation1 = 1.0f;
        device->SetLight(l, &light);
        device->LightEnable(l, TRUE);
    }
    std::vector<TestVertex> points;
    for (int k = 0; k < 30; ++k) {
        // Each point has its own pixel, two columns and one row on from the last, so no point
        // hides another and the distances to both lights vary along the run.
        points.push_back(at(float(2 + 2 * k), float(10 + k), 0.5f));
    }
    ASSERT_EQ(draw(D3DPT_POINTLIST, points), D3D_OK);
    const auto& frame = endFrame();
    for (int k = 0; k < 30; ++k) {
        const TestVertex& v = points[std::size_t(k)];
        float channel[3] = {kGlobalAmbient, kGlobalAmbient, kGlobalAmbient};
        for (int l = 0; l < 2; ++l) {
            const float dx = positions[l][0] - v.x, dy = positions[l][1] - v.y,
                        dz = positions[l][2] - v.z;
            // The points lie at z = 0.5 and the lights at 0.8 and 0.6, so d stays at about 0.1 or
            // more and the divisions below never meet zero.
            const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (d <= 0.9f) {
                channel[0] += lights[l].r / d;
                channel[1] += lights[l].g / d;
                channel[2] += lights[l].b / d;
            }
        }
        std::uint32_t expected = 0;
        for (float c : channel) {
            // Clamping comes after both lights are summed. Adding 0.5 rounds to the nearest step,
            // so 32 / 255 gives 32.5 and is stored as 32; the shifts leave red in bits 16 to 23
            // and blue in the lowest byte.
            expected = (expected << 8) | std::uint32_t(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        EXPECT_LE(channelDifference(pixel(frame, 2 + 2 * k, 10 + k), expected), 1) << "point " << k;
    }
}

TEST_F(DeviceFixture, LightingOffDrawsWhiteAndDisabledLightsDoNotShine) {
    beginFrame();
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DMATERIAL9 material{};
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    device->SetMaterial(&material);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = light.Ambient = {1, 1, 1, 0};
    light.Position = {0, 0, 1};
    light.Range = 5;
    light.Attenuation1 = 1;
    device->SetLight(2, &light);
    device->LightEnable(2, TRUE);
    // The light is in range and faces the triangle's normals, so it would show in the first pixel
    // if switching it off had no effect.
    device->LightEnable(2, FALSE);
    draw(D3DPT_TRIANGLELIST,
         {at(8, 8, 0.5f, 0, 0, 1), at(20, 8, 0.5f, 0, 0, 1), at(8, 20, 0.5f, 0, 0, 1)});
    // The state changes between two draws of one frame, so the first triangle must keep the
    // lighting it was drawn with.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    draw(D3DPT_TRIANGLELIST, {at(40, 8, 0.5f), at(52, 8, 0.5f), at(40, 20, 0.5f)});
    const auto& frame = endFrame();
    EXPECT_EQ(pixel(frame, 8, 8), 0u); // no light, no ambient level: black
    EXPECT_EQ(pixel(frame, 40, 8), 0x00ffffffu);
}

} // namespace

namespace {

TEST_F(DeviceFixture, CapsAllowAnyNumberOfLightsUnlessATestHoldsThemToFewer) {
    EXPECT_EQ(device->GetDeviceCaps(nullptr), D3DERR_INVALIDCALL);
    D3DCAPS9 caps{};
    ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.MaxActiveLights, d3d9sw::SoftwareDevice::kAnyNumberOfLights);

    // Held to two, as a device with a limit, the third light stays off until one goes off.
    auto* software = static_cast<d3d9sw::SoftwareDevice*>(device);
    // The limit is lowered before any light is enabled, and the caps must report the new value at
    // once.
    software->holdActiveLightsTo(2);
    ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.MaxActiveLights, 2u);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Range = 5;
    light.Attenuation1 = 1;
    for (DWORD index = 0; index < 3; ++index) {
        // All three lights can be defined under a limit of two, because only enabled lights count
        // towards it.
        ASSERT_EQ(device->SetLight(index, &light), D3D_OK);
    }
    EXPECT_EQ(device->LightEnable(0, TRUE), D3D_OK);
    EXPECT_EQ(device->LightEnable(1, TRUE), D3D_OK);
    // With both places taken, enabling light 1 again must not count it twice.
    EXPECT_EQ(device->LightEnable(1, TRUE), D3D_OK) << "an enabled light may be enabled again";
    EXPECT_EQ(device->LightEnable(2, TRUE), D3DERR_INVALIDCALL);
    // Switching light 0 off frees a place, and light 2, refused just before, can then take it
    // without another SetLight.
    EXPECT_EQ(device->LightEnable(0, FALSE), D3D_OK);
    EXPECT_EQ(device->LightEnable(2, TRUE), D3D_OK);
}

} // namespace
