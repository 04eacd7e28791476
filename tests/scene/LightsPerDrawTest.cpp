// Bodies on a recording device that enables fewer lights than there are bodies: every point and
// triangle is drawn with every light that reaches it on (but where more reach one than the device
// allows),
// never more than the device allows are on; where every light fits, a frame makes the same calls
// as on a device without a limit.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "math/Random.h"
#include "render/Renderer.h"
#include "scene/PlanetBody.h"
#include "scene/PointLight.h"
#include "scene/Vertex.h"
#include "tests/render/support/DeviceRig.h"
#include "tests/render/support/MostLightsOn.h"
#include "tests/support/TraceRecorder.h"

namespace {

constexpr float lightRange = 6.9077554f;

// A star at the origin and `planets` bodies on a ring of radius 5 round it, each moved round the
// ring for `ticks` ticks, so that trails and particle clouds have formed; then two frames.
struct RingScene {
    RingScene(DWORD maxActiveLights, int planets, int ticks) {
        seedRandom(99);
        rig.maxActiveLights = maxActiveLights;
        renderer = rig.makeRenderer();
        firstLightIndex = nextLightIndex;
        bodies.push_back(new PlanetBody(renderer.get(), 0.5f, 0, 0, 0, 1000.0f, 1.0f, 1.0f, 0.0f));
        for (int i = 0; i < planets; ++i) {
            const float angle = 2.0f * std::numbers::pi_v<float> * float(i) / float(planets);
            bodies.push_back(new PlanetBody(renderer.get(), 0.3f, 5.0f * std::cos(angle), 0.0f,
                                            5.0f * std::sin(angle), 1000.0f, 0.0f, 1.0f,
                                            float(i) / float(planets)));
        }
        for (PlanetBody* body : bodies) {
            renderer->addObject(body);
        }
        for (int tick = 0; tick < ticks; ++tick) {
            for (std::size_t i = 1; i < bodies.size(); ++i) {
                bodies[i]->translate(0.05f, 0.0f, 0.1f);
            }
        }
        framesFrom = rig.log.size();
        renderer->drawFrame(nullptr);
        secondFrameDraws = rig.draws.size();
        renderer->drawFrame(nullptr);
    }

    // The frames' calls, light indices counted from this scene's first light.
    CallLog frameCalls() const {
        CallLog calls;
        for (const std::string& call : rig.callsSince(framesFrom)) {
            std::istringstream words(call);
            std::string name;
            long index = 0;
            if (words >> name >> index && (name == "SetLight" || name == "LightEnable")) {
                std::string rest;
                std::getline(words, rest);
                calls.push_back(name + " " + std::to_string(index - firstLightIndex) + rest);
            } else {
                calls.push_back(call);
            }
        }
        return calls;
    }

    TraceRecorder traces;
    DeviceRig rig;
    std::unique_ptr<Renderer> renderer;
    std::vector<PlanetBody*> bodies; // owned by the renderer
    int firstLightIndex = 0;
    std::size_t framesFrom = 0;
    std::size_t secondFrameDraws = 0; // the first draw of the second frame
};

TEST(LightsPerDrawTest, WhereEveryLightFitsAFrameMakesTheSameCallsAsWithoutALimit) {
    const CallLog unlimited = RingScene(LightBudget::anyNumber, 4, 30).frameCalls();
    const CallLog justEnough = RingScene(5, 4, 30).frameCalls();
    EXPECT_EQ(justEnough, unlimited);
    EXPECT_EQ(std::count_if(unlimited.begin(), unlimited.end(),
                            [](const std::string& c) { return c.rfind("LightEnable", 0) == 0; }),
              10)
        << "each light enabled in each of its passes 0, and nothing else";
}

TEST(LightsPerDrawTest, OnADeviceOfEightLightsEachPointAndTriangleHasTheLightsThatReachIt) {
    RingScene scene(8, 12, 30);
    const DeviceRig& rig = scene.rig;
    EXPECT_LE(mostLightsOn(rig.log), 8u);

    // In the second frame every light has been set up where its body is now.
    std::vector<D3DVECTOR> bodyLights;
    for (const PlanetBody* body : scene.bodies) {
        bodyLights.push_back(body->getLight().getLight().Position);
    }
    const auto sameLight = [](const D3DVECTOR& a, const D3DVECTOR& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    };
    int crowded = 0;
    int exact = 0;
    for (std::size_t d = scene.secondFrameDraws; d < rig.draws.size(); ++d) {
        const DrawnBatch& draw = rig.draws[d];
        std::vector<D3DVECTOR> shining;
        for (DWORD index : draw.enabledLights) {
            shining.push_back(draw.lights.at(index).Position);
        }
        ASSERT_LE(shining.size(), 8u);
        const std::size_t perPrimitive = draw.type == D3DPT_POINTLIST ? 1 : 3;
        for (std::size_t primitive = 0; primitive < draw.primitiveCount; ++primitive) {
            std::set<std::size_t> surely; // reach a vertex of it by more than rounding
            std::set<std::size_t> maybe;  // reach one, rounding allowed
            for (std::size_t v = 0; v < perPrimitive; ++v) {
                Vector3 p;
                std::memcpy(&p,
                            draw.bytes.data() +
                                (draw.startVertex + primitive * perPrimitive + v) * Vertex::stride,
                            sizeof p);
                for (std::size_t b = 0; b < bodyLights.size(); ++b) {
                    const D3DVECTOR& q = bodyLights[b];
                    const float distance =
                        std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) +
                                  (p.z - q.z) * (p.z - q.z));
                    if (distance <= lightRange - 0.01f) {
                        surely.insert(b);
                    }
                    if (distance <= lightRange + 0.01f) {
                        maybe.insert(b);
                    }
                }
            }
            if (maybe.size() > 8) {
                ++crowded;
                continue;
            }
            ++exact;
            for (std::size_t b : surely) {
                ASSERT_TRUE(
                    std::any_of(shining.begin(), shining.end(),
                                [&](const D3DVECTOR& q) { return sameLight(q, bodyLights[b]); }))
                    << "draw " << d << ", primitive " << primitive << ": the light of body " << b
                    << " reaches it but does not shine";
            }
        }
    }
    EXPECT_GT(exact, 1000);
    EXPECT_GT(crowded, 0) << "the scene has places that more than eight lights reach";
}

} // namespace
