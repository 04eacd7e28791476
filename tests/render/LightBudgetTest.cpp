// Which lights shine on each draw on a device that enables fewer lights than there are: every
// light that reaches what is drawn, put into one of the device's slots; runs of the draw where
// more reach it than there are slots; the nearest where more reach one spot; never more enabled
// than allowed; and nothing but the calls of a device without a limit while every light fits.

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

// A light of range ln(1000) at p, told apart from the others by its specular red, `tag`.
D3DLIGHT9 pointLightAt(const Vector3& p, int tag) {
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
    light.Specular.r = float(tag);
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

// The tags of the lights enabled on a device.
std::set<int> shiningIn(const std::map<DWORD, D3DLIGHT9>& lights,
                        const std::map<DWORD, BOOL>& enabled) {
    std::set<int> tags;
    for (const auto& [index, on] : enabled) {
        if (on) {
            tags.insert(int(lights.at(index).Specular.r));
        }
    }
    return tags;
}

class LightBudgetTest : public testing::Test {
protected:
    LightBudgetTest() {
        rig.device.CreateVertexBuffer(24 * 64, 0, 0x12, D3DPOOL_DEFAULT, &buffer, nullptr);
        rig.device.SetStreamSource(0, buffer, 0, 24);
    }

    // Adds lights at these places, with device indices and tags 100 + their places, then sets
    // them up: as in the program, every light exists before the first is set up.
    void addLightsAt(const std::vector<Vector3>& places) {
        const int first = budget.lightCount();
        for (std::size_t i = 0; i < places.size(); ++i) {
            budget.addLight();
        }
        for (std::size_t i = 0; i < places.size(); ++i) {
            setUp(first + static_cast<int>(i), places[i]);
        }
    }
    void setUp(int place, const Vector3& p) {
        budget.setUp(&rig.device, place, DWORD(100 + place), pointLightAt(p, 100 + place));
    }
    // Draws the points as a point list; returns the calls it made.
    CallLog drawPoints(const std::vector<Vector3>& points) {
        const std::size_t before = rig.log.size();
        budget.draw(&rig.device, D3DPT_POINTLIST, UINT(points.size()),
                    LightBudget::Positions{points.data(), sizeof(Vector3)});
        return rig.callsSince(before);
    }
    std::set<int> shiningNow() const { return shiningIn(rig.lights, rig.enabledLights); }
    // Each of the last `count` draws: its first vertex and count, and the lights that shone.
    std::vector<std::pair<std::string, std::set<int>>> lastDraws(std::size_t count) const {
        std::vector<std::pair<std::string, std::set<int>>> out;
        for (std::size_t d = rig.draws.size() - count; d < rig.draws.size(); ++d) {
            const DrawnBatch& draw = rig.draws[d];
            std::map<DWORD, BOOL> enabled;
            for (DWORD index : draw.enabledLights) {
                enabled[index] = TRUE;
            }
            out.emplace_back(std::to_string(draw.startVertex) + "+" +
                                 std::to_string(draw.primitiveCount),
                             shiningIn(draw.lights, enabled));
        }
        return out;
    }

    DeviceRig rig;
    IDirect3DVertexBuffer9* buffer = nullptr;
    LightBudget budget;
};

using Draws = std::vector<std::pair<std::string, std::set<int>>>;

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

TEST_F(LightBudgetTest, WithMoreLightsThanAllowedEveryLightThatReachesADrawShinesOnIt) {
    budget.allow(8);
    // Twelve lights 3 apart along x: one reaches 6.9, so a point sees at most five of them.
    std::vector<Vector3> places;
    for (int i = 0; i < 12; ++i) {
        places.push_back(Vector3{3.0f * float(i), 0, 0});
    }
    const std::size_t before = rig.log.size();
    addLightsAt(places);
    ASSERT_TRUE(budget.limited());
    EXPECT_TRUE(rig.callsSince(before).empty()) << "setting a light up only keeps it";

    struct Case {
        std::vector<Vector3> points;
        std::set<int> reaching;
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
        const std::set<int> shining = shiningNow();
        for (int tag : c.reaching) {
            EXPECT_EQ(shining.count(tag), 1u) << "light " << tag << " at " << c.points[0].x;
        }
        // The slots keep lights an earlier draw needed: out of this one's reach, they give it
        // nothing.
        for (int tag : shining) {
            if (c.reaching.count(tag) == 0) {
                const float x = 3.0f * float(tag - 100);
                for (const Vector3& p : c.points) {
                    EXPECT_GT(std::fabs(p.x - x), 6.9f) << "light " << tag;
                }
            }
        }
    }
    EXPECT_LE(mostLightsOn(rig.log), 8u);
}

TEST_F(LightBudgetTest, ADrawThatMoreLightsReachThanSlotsIsDrawnInRuns) {
    budget.allow(3);
    addLightsAt(alongX({0, 10, 20, 30, 40, 50}));
    // Points near 0 and 10, then near 40, then near 50: the first five reach lights 100, 101
    // (and 102 from 14), the rest 104 and 105, which take the slots of 100 and 101.
    EXPECT_THAT(drawPoints(alongX({0, 1, 10, 12, 14, 40, 41, 50})),
                ElementsAre("SetLight 0", "LightEnable 0 1", "SetLight 1", "LightEnable 1 1",
                            "SetLight 2", "LightEnable 2 1", "DrawPrimitive 1 0 5", "SetLight 0",
                            "SetLight 1", "DrawPrimitive 1 5 3"));
    EXPECT_EQ(lastDraws(2), (Draws{{"0+5", {100, 101, 102}}, {"5+3", {104, 105, 102}}}));

    // A triangle list is cut between triangles, and a run starts at a vertex. What counts is
    // what reaches a vertex, not the box between them: the light at 20 reaches none.
    const std::vector<Vector3> triangles = {{0, 0, 0},  {1, 0, 0},  {0, 1, 0},  {9, 0, 0},
                                            {10, 0, 0}, {10, 1, 0}, {40, 0, 0}, {41, 0, 0},
                                            {40, 1, 0}, {50, 0, 0}, {51, 0, 0}, {50, 1, 0}};
    budget.draw(&rig.device, D3DPT_TRIANGLELIST, 4,
                LightBudget::Positions{triangles.data(), sizeof(Vector3)});
    EXPECT_EQ(lastDraws(2), (Draws{{"0+3", {100, 101, 104}}, {"9+1", {100, 101, 105}}}));
    EXPECT_LE(mostLightsOn(rig.log), 3u) << "a slot once on stays on; no other index goes on";
}

TEST_F(LightBudgetTest, WhereMoreReachOneSpotTheNearestShineTheSameWayEachTime) {
    budget.allow(3);
    // 101 is the nearest to the origin, then 103, 102, 100, 104.
    addLightsAt({{0, 4, 0}, {0, 1, 0}, {0, 3, 0}, {0, 2, 0}, {0, 5, 0}});
    drawPoints(alongX({0}));
    EXPECT_EQ(shiningNow(), (std::set<int>{101, 102, 103}));
    drawPoints({{0, 5, 0}});
    EXPECT_EQ(shiningNow(), (std::set<int>{100, 102, 104}));
    // Of two as near, the lower place: from (0, 2.5, 0) 102 and 103 are nearest, then 100 and
    // 101 as near.
    drawPoints({{0, 2.5f, 0}});
    EXPECT_EQ(shiningNow(), (std::set<int>{100, 102, 103}));
    EXPECT_THAT(drawPoints({{0, 2.5f, 0}}), ElementsAre("DrawPrimitive 1 0 1"))
        << "lights already in slots are left there";

    // Crowded points one after another share the run of the first and its lights.
    drawPoints({{0, 1, 0}, {0, 5, 0}, {0, 2, 0}});
    EXPECT_EQ(lastDraws(1), (Draws{{"0+3", {101, 102, 103}}}));
    EXPECT_EQ(budget.getCrowdedRuns(), 5);
}

TEST_F(LightBudgetTest, ALightShinesWhereItWasLastSetUpAndOnlyLightsSetUpShine) {
    budget.allow(1);
    budget.addLight(); // 100, never set up
    addLightsAt(alongX({50, 80}));
    drawPoints(alongX({0}));
    EXPECT_TRUE(shiningNow().empty()) << "the light at the origin was never set up";

    drawPoints(alongX({50}));
    EXPECT_EQ(shiningNow(), (std::set<int>{101}));
    // Set up again elsewhere, the light in a slot moves at once, as at its own index.
    const std::size_t before = rig.log.size();
    setUp(1, Vector3{52, 0, 0});
    EXPECT_THAT(rig.callsSince(before), ElementsAre("SetLight 0"));
    EXPECT_EQ(rig.lights.at(0).Position.x, 52.0f);

    // A slot the device refuses to fill is turned off rather than left with a light it no longer
    // keeps up to date.
    EXPECT_CALL(rig.device, SetLight(_, _)).WillOnce(Return(D3DERR_INVALIDCALL));
    drawPoints(alongX({80}));
    EXPECT_TRUE(shiningNow().empty());
}

TEST_F(LightBudgetTest, TheRendererAllowsWhatTheDevicesCapsSay) {
    rig.maxActiveLights = 8;
    EXPECT_EQ(rig.makeRenderer()->getLightBudget()->getMaxActiveLights(), 8u);

    // Caps that cannot be read leave every light enabled as it is set up.
    EXPECT_CALL(rig.device, GetDeviceCaps(_)).WillOnce(Return(D3DERR_INVALIDCALL));
    EXPECT_EQ(rig.makeRenderer()->getLightBudget()->getMaxActiveLights(), LightBudget::anyNumber);
}

} // namespace
