// Which lights are on for each draw on a device that enables fewer lights than there are: the
// lights that reach what is drawn, in runs of the draw where more reach it than the device
// allows, the nearest where more reach one spot; never more on at any moment than allowed; and
// nothing but the calls of a device without a limit while every light fits.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "render/LightBudget.h"
#include "render/Renderer.h"
#include "tests/render/support/DeviceRig.h"
#include "tests/render/support/MostLightsOn.h"

using testing::_;
using testing::ElementsAre;
using testing::Return;

namespace {

D3DLIGHT9 pointLightAt(const Vector3& p) {
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
    light.Position = D3DVECTOR{p.x, p.y, p.z};
    light.Range = 6.9077554f;
    light.Attenuation1 = 1.0f;
    return light;
}

std::vector<Vector3> alongX(std::initializer_list<float> xs) {
    std::vector<Vector3> points;
    for (float x : xs) {
        points.push_back(Vector3{x, 0.0f, 0.0f});
    }
    return points;
}

class LightBudgetTest : public testing::Test {
protected:
    LightBudgetTest() {
        rig.device.CreateVertexBuffer(24 * 64, 0, 0x12, D3DPOOL_DEFAULT, &buffer, nullptr);
        rig.device.SetStreamSource(0, buffer, 0, 24);
    }

    // Adds lights at these places, with device indices 100 + their places, then sets them up:
    // as in the program, every light exists before the first is set up.
    void addLightsAt(const std::vector<Vector3>& places) {
        const int first = budget.lightCount();
        for (std::size_t i = 0; i < places.size(); ++i) {
            budget.addLight();
        }
        for (std::size_t i = 0; i < places.size(); ++i) {
            const int place = first + static_cast<int>(i);
            budget.setUp(&rig.device, place, DWORD(100 + place), pointLightAt(places[i]));
        }
    }
    // Draws the points as a point list; returns the calls it made.
    CallLog drawPoints(const std::vector<Vector3>& points) {
        const std::size_t before = rig.log.size();
        budget.draw(&rig.device, D3DPT_POINTLIST, UINT(points.size()),
                    LightBudget::Positions{points.data(), sizeof(Vector3)});
        return rig.callsSince(before);
    }
    std::set<DWORD> enabledNow() const {
        std::set<DWORD> on;
        for (const auto& [index, enabled] : rig.enabledLights) {
            if (enabled) {
                on.insert(index);
            }
        }
        return on;
    }
    // Each of the last `count` draws: its first vertex, its count and the lights it had on.
    std::vector<std::pair<std::string, std::set<DWORD>>> lastDraws(std::size_t count) const {
        std::vector<std::pair<std::string, std::set<DWORD>>> out;
        for (std::size_t d = rig.draws.size() - count; d < rig.draws.size(); ++d) {
            const DrawnBatch& draw = rig.draws[d];
            out.emplace_back(std::to_string(draw.startVertex) + "+" +
                                 std::to_string(draw.primitiveCount),
                             std::set<DWORD>(draw.enabledLights.begin(), draw.enabledLights.end()));
        }
        return out;
    }
    DeviceRig rig;
    IDirect3DVertexBuffer9* buffer = nullptr;
    LightBudget budget;
};

using Draws = std::vector<std::pair<std::string, std::set<DWORD>>>;

TEST_F(LightBudgetTest, WhileEveryLightFitsEachIsSetAndEnabledAsItIsSetUpAndADrawIsOneCall) {
    budget.allow(3);
    const std::size_t before = rig.log.size();
    addLightsAt(alongX({0, 100, 200}));
    EXPECT_FALSE(budget.limited());
    EXPECT_THAT(rig.callsSince(before),
                ElementsAre("SetLight 100", "LightEnable 100 1", "SetLight 101",
                            "LightEnable 101 1", "SetLight 102", "LightEnable 102 1"));
    EXPECT_THAT(drawPoints(alongX({100, -5000, 5000})), ElementsAre("DrawPrimitive 1 0 3"));
}

TEST_F(LightBudgetTest, WithMoreLightsThanAllowedADrawHasExactlyTheLightsThatReachIt) {
    budget.allow(8);
    // Twelve lights 3 apart along x: one reaches 6.9, so a point sees at most five of them.
    std::vector<Vector3> places;
    for (int i = 0; i < 12; ++i) {
        places.push_back(Vector3{3.0f * float(i), 0, 0});
    }
    addLightsAt(places);
    ASSERT_TRUE(budget.limited());
    EXPECT_TRUE(enabledNow().empty()) << "setting a light up no longer enables it";

    struct Case {
        std::vector<Vector3> points;
        std::set<DWORD> on;
    };
    const Case cases[] = {
        {alongX({15}), {103, 104, 105, 106, 107}},
        {{{30, 1, 0}, {31, 1, 0}}, {108, 109, 110, 111}},
        // A light exactly at its range still counts; one just beyond it does not.
        {alongX({-6.9f}), {100}},
        {alongX({-7.1f}), {}},
        {alongX({6, 10, 14}), {100, 101, 102, 103, 104, 105, 106}},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(drawPoints(c.points),
                    testing::Contains("DrawPrimitive 1 0 " + std::to_string(c.points.size())));
        EXPECT_EQ(enabledNow(), c.on) << c.points[0].x;
    }
    EXPECT_LE(mostLightsOn(rig.log), 8u) << "lights go off before others go on";
}

TEST_F(LightBudgetTest, ADrawThatMoreLightsReachIsDrawnInRunsEachWithItsOwnLights) {
    budget.allow(3);
    addLightsAt(alongX({0, 10, 20, 30, 40, 50}));
    // Points near 0 and 10, then near 40, then near 50: the first five reach lights 100, 101
    // (and 102 from 14), the rest 104 and 105.
    EXPECT_THAT(drawPoints(alongX({0, 1, 10, 12, 14, 40, 41, 50})),
                ElementsAre("LightEnable 100 1", "LightEnable 101 1", "LightEnable 102 1",
                            "DrawPrimitive 1 0 5", "LightEnable 100 0", "LightEnable 101 0",
                            "LightEnable 102 0", "LightEnable 104 1", "LightEnable 105 1",
                            "DrawPrimitive 1 5 3"));
    EXPECT_EQ(lastDraws(2), (Draws{{"0+5", {100, 101, 102}}, {"5+3", {104, 105}}}));

    // A triangle list is cut between triangles, and a run starts at a vertex. What counts is
    // what reaches a vertex, not the box between them: the light at 20 reaches none.
    const std::vector<Vector3> triangles = {{0, 0, 0},  {1, 0, 0},  {0, 1, 0},  {9, 0, 0},
                                            {10, 0, 0}, {10, 1, 0}, {40, 0, 0}, {41, 0, 0},
                                            {40, 1, 0}, {50, 0, 0}, {51, 0, 0}, {50, 1, 0}};
    budget.draw(&rig.device, D3DPT_TRIANGLELIST, 4,
                LightBudget::Positions{triangles.data(), sizeof(Vector3)});
    EXPECT_EQ(lastDraws(2), (Draws{{"0+3", {100, 101, 104}}, {"9+1", {105}}}));
    EXPECT_LE(mostLightsOn(rig.log), 3u);
}

TEST_F(LightBudgetTest, WhereMoreReachOneSpotTheNearestShineTheSameWayEachTime) {
    budget.allow(3);
    // 101 is the nearest to the origin, then 103, 102, 100, 104.
    addLightsAt({{0, 4, 0}, {0, 1, 0}, {0, 3, 0}, {0, 2, 0}, {0, 5, 0}});
    EXPECT_THAT(drawPoints(alongX({0})), testing::Contains("DrawPrimitive 1 0 1"));
    EXPECT_EQ(enabledNow(), (std::set<DWORD>{101, 102, 103}));

    drawPoints({{0, 5, 0}});
    EXPECT_EQ(enabledNow(), (std::set<DWORD>{100, 102, 104}));
    // Of two as near, the lower place: from (0, 2.5, 0) 102 and 103 are nearest, then 100 and
    // 101 as near.
    drawPoints({{0, 2.5f, 0}});
    EXPECT_EQ(enabledNow(), (std::set<DWORD>{100, 102, 103}));
    const std::size_t before = rig.log.size();
    drawPoints({{0, 2.5f, 0}});
    EXPECT_THAT(rig.callsSince(before), ElementsAre("DrawPrimitive 1 0 1"))
        << "lights already right are left alone";

    // Crowded points one after another share the run of the first and its lights.
    drawPoints({{0, 1, 0}, {0, 5, 0}, {0, 2, 0}});
    EXPECT_EQ(lastDraws(1), (Draws{{"0+3", {101, 102, 103}}}));
    EXPECT_EQ(budget.getCrowdedRuns(), 5);
}

TEST_F(LightBudgetTest, OnlyLightsTheDeviceHasTakenCanShine) {
    budget.allow(1);
    budget.addLight(); // 100, never set up
    EXPECT_CALL(rig.device, SetLight(_, _)).Times(testing::AnyNumber());
    EXPECT_CALL(rig.device, SetLight(102, _)).WillOnce(Return(D3DERR_INVALIDCALL));
    addLightsAt({{50, 0, 0}, {0, 0, 0}}); // 101, and 102 refused
    drawPoints(alongX({0}));
    EXPECT_TRUE(enabledNow().empty());

    // A light keeps the place the device last took: moved by a refused SetLight, it stays.
    EXPECT_CALL(rig.device, SetLight(101, _)).WillOnce(Return(D3DERR_INVALIDCALL));
    budget.setUp(&rig.device, 1, 101, pointLightAt({0, 0, 0}));
    drawPoints(alongX({0}));
    EXPECT_TRUE(enabledNow().empty());
    drawPoints(alongX({50}));
    EXPECT_EQ(enabledNow(), (std::set<DWORD>{101}));
}

TEST_F(LightBudgetTest, TheRendererAllowsWhatTheDevicesCapsSay) {
    rig.maxActiveLights = 8;
    EXPECT_EQ(rig.makeRenderer()->getLightBudget()->getMaxActiveLights(), 8u);

    // Caps that cannot be read leave every light enabled as it is set up.
    EXPECT_CALL(rig.device, GetDeviceCaps(_)).WillOnce(Return(D3DERR_INVALIDCALL));
    EXPECT_EQ(rig.makeRenderer()->getLightBudget()->getMaxActiveLights(), LightBudget::anyNumber);
}

} // namespace
