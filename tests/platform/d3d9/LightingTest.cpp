// The fixed-function light sum seen in the pixels: the vertex at the top-left corner of a
// triangle sits on a pixel centre, so that pixel shows exactly the vertex's lit colour.

#include <algorithm>
#include <cmath>
#include <ostream>

#include "tests/platform/d3d9/DeviceFixture.h"

namespace {

struct Light {
    DWORD index;
    float x, y, z;
    D3DCOLORVALUE diffuse;
    D3DCOLORVALUE ambient;
    float range;
};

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
constexpr float kGlobalAmbient = 32.0f / 255.0f;

// emissive (0) + ambient x (global + sum of attenuated light ambients) + diffuse x sum of
// attenuated light diffuse x max(0, N . L), with white material and attenuation 1 / d.
std::uint32_t expectedColour(const LightingCase& c) {
    float channel[3] = {kGlobalAmbient, kGlobalAmbient, kGlobalAmbient};
    for (const Light& light : c.lights) {
        const float tx = light.x - kVertex[0], ty = light.y - kVertex[1], tz = light.z - kVertex[2];
        const float d = std::sqrt(tx * tx + ty * ty + tz * tz);
        if (d > light.range) {
            continue;
        }
        const float attenuation = 1.0f / d;
        const float lit = std::max(0.0f, (c.nx * tx + c.ny * ty + c.nz * tz) / d);
        const float ambient[3] = {light.ambient.r, light.ambient.g, light.ambient.b};
        const float diffuse[3] = {light.diffuse.r, light.diffuse.g, light.diffuse.b};
        for (int k = 0; k < 3; ++k) {
            channel[k] += attenuation * (ambient[k] + diffuse[k] * lit);
        }
    }
    std::uint32_t colour = 0;
    for (int k = 0; k < 3; ++k) {
        const auto value = std::uint32_t(std::clamp(channel[k], 0.0f, 1.0f) * 255.0f + 0.5f);
        colour = (colour << 8) | value;
    }
    return colour;
}

int channelDifference(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        largest = std::max(largest, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    }
    return largest;
}

const D3DCOLORVALUE kBlack{0, 0, 0, 0};
const D3DCOLORVALUE kWhite{1, 1, 1, 0};
const D3DCOLORVALUE kRed{1, 0, 0, 0};
const D3DCOLORVALUE kGreen{0, 1, 0, 0};
const D3DCOLORVALUE kSteel{0.2f, 0.4f, 0.6f, 0};

class LightingTest : public DeviceFixture, public ::testing::WithParamInterface<LightingCase> {};

TEST_P(LightingTest, LitVertexHasTheColourOfTheLightingFormula) {
    const LightingCase& c = GetParam();
    beginFrame();
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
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
    EXPECT_LE(channelDifference(pixel(frame, 32, 32), expectedColour(c)), 1)
        << std::hex << pixel(frame, 32, 32) << " expected " << expectedColour(c);
}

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
    device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    D3DMATERIAL9 material{};
    material.Diffuse = material.Ambient = {1, 1, 1, 1};
    device->SetMaterial(&material);
    const D3DCOLORVALUE lights[2] = {{0.3f, 0.6f, 0.9f, 0}, {0.5f, 0.1f, 0.0f, 0}};
    const float positions[2][3] = {{0.0f, 0.4f, 0.8f}, {-0.5f, 0.2f, 0.6f}};
    for (DWORD l = 0; l < 2; ++l) {
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_POINT;
        light.Ambient = lights[l];
        light.Diffuse = {1, 1, 1, 0};
        light.Position = {positions[l][0], positions[l][1], positions[l][2]};
        light.Range = 0.9f;
        light.Attenuation1 = 1.0f;
        device->SetLight(l, &light);
        device->LightEnable(l, TRUE);
    }
    std::vector<TestVertex> points;
    for (int k = 0; k < 30; ++k) {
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
            const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (d <= 0.9f) {
                channel[0] += lights[l].r / d;
                channel[1] += lights[l].g / d;
                channel[2] += lights[l].b / d;
            }
        }
        std::uint32_t expected = 0;
        for (float c : channel) {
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
    device->LightEnable(2, FALSE);
    draw(D3DPT_TRIANGLELIST,
         {at(8, 8, 0.5f, 0, 0, 1), at(20, 8, 0.5f, 0, 0, 1), at(8, 20, 0.5f, 0, 0, 1)});
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    draw(D3DPT_TRIANGLELIST, {at(40, 8, 0.5f), at(52, 8, 0.5f), at(40, 20, 0.5f)});
    const auto& frame = endFrame();
    EXPECT_EQ(pixel(frame, 8, 8), 0u); // no light, no ambient level: black
    EXPECT_EQ(pixel(frame, 40, 8), 0x00ffffffu);
}

} // namespace
