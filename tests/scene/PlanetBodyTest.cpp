/*
 * Checks a cube that carries a point light at its centre and drags a trail behind it. Each test
 * builds a body, moves it with translate or draws it with render, then reads back the state of its
 * parts or the call log of the recording device. A move reaches the cube and the light at once but
 * is saved up for the trail, which gets the sum at every third call. Drawing is split by pass: the
 * light is set up in pass 0, the cube and then the trail are drawn in pass 1.
 */
#include "scene/PlanetBody.h"

#include <cmath>

#include "scene/ParticleBucket.h"
#include "scene/PointLight.h"
#include "scene/Trail.h"
#include "tests/scene/SceneFixture.h"

using testing::ElementsAre;

namespace {

class PlanetBodyTest : public SceneTest {
protected:
    // The centre (10, 0, -3) lies off the origin, so a turn or an offset taken about the origin
    // instead of the body would show in the expected values.
    std::unique_ptr<PlanetBody> makeBody() {
        return std::make_unique<PlanetBody>(renderer.get(), 0.5f, 10.0f, 0.0f, -3.0f, 1000.0f,
                                            0.25f, 0.75f, 0.0f);
    }
    // Returns the calls of this one render: the log's length is noted first, and the filter drops
    // buffer locks, so uploads never appear in the expected lists.
    CallLog renderCalls(PlanetBody& body, int pass) {
        const std::size_t before = rig.log.size();
        body.render(&rig.device, nullptr, pass);
        return deviceCallsSince(before);
    }
    // The two ends of a cross-piece lie at equal and opposite offsets from the trail's path, so
    // their midpoint is the path point whatever the width.
    static Vector3 trailNewestCentre(const PlanetBody& body) {
        const CrossPiece& piece = body.getTrail().crossPiece(body.getTrail().getNewest());
        return Vector3{(piece.lower.x + piece.upper.x) / 2, (piece.lower.y + piece.upper.y) / 2,
                       (piece.lower.z + piece.upper.z) / 2};
    }
};

TEST_F(PlanetBodyTest, IsACubeWithItsLightAtTheCentreAndATrailFromThere) {
    auto body = makeBody();
    EXPECT_EQ(body->getTriangleCount(), 12);
    EXPECT_EQ(body->getTickCount(), 0);
    EXPECT_EQ(body->getPendingShift(), (Vector3{0, 0, 0}));

    const D3DLIGHT9& light = body->getLight().getLight();
    // The range is the natural logarithm of the reach: ln 1000 = 6.9077554.
    EXPECT_FLOAT_EQ(light.Range, 6.9077554f);
    EXPECT_THAT(light.Diffuse, testing::FieldsAre(0.25f, 0.75f, 0.0f, 0.0f));
    EXPECT_THAT(light.Ambient, testing::FieldsAre(0.25f, 0.75f, 0.0f, 0.0f));
    EXPECT_THAT(light.Position, IsVector(10.0f, 0.0f, -3.0f));

    const Trail& trail = body->getTrail();
    EXPECT_EQ(trail.getLength(), 50);
    EXPECT_EQ(trail.getWidth(), 0.1f);
    EXPECT_THAT(trail.crossPiece(0).lower, IsVector(10.0f - 0.1f, -0.1f, -3.0f - 0.1f));
}

struct TickCase {
    int translations;
    int trailSteps;
    // Movement the trail has not been given yet; it returns to zero when a trail step uses it up.
    Vector3 pendingShift;
};

class PlanetBodyTickTest : public PlanetBodyTest, public testing::WithParamInterface<TickCase> {};

TEST_P(PlanetBodyTickTest, MovesCubeAndLightEveryTickAndTheTrailEveryThird) {
    const TickCase& c = GetParam();
    auto body = makeBody();
    const Vector3 corner = body->getVertices()[0].position;
    for (int i = 0; i < c.translations; ++i) {
        body->translate(1.0f, 0.0f, 0.0f);
    }
    const float moved = static_cast<float>(c.translations);
    EXPECT_EQ(body->getTickCount(), c.translations);
    EXPECT_THAT(body->getVertices()[0].position,
                NearVector(corner.x + moved, corner.y, corner.z, 1e-5f));
    EXPECT_THAT(body->getLight().getLight().Position,
                NearVector(10.0f + moved, 0.0f, -3.0f, 1e-5f));
    EXPECT_EQ(body->getTrail().getFilled(), c.trailSteps);
    // A trail step covers three ticks in one go. After 5 ticks the cube is at x = 15, the newest
    // cross-piece at 13, and the remaining 2 are pending.
    EXPECT_THAT(trailNewestCentre(*body),
                NearVector(10.0f + 3.0f * c.trailSteps, 0.0f, -3.0f, 1e-5f));
    EXPECT_EQ(body->getPendingShift(), c.pendingShift);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanetBodyTickTest,
                         testing::Values(TickCase{1, 0, {1, 0, 0}}, TickCase{3, 1, {0, 0, 0}},
                                         TickCase{5, 1, {2, 0, 0}}, TickCase{9, 3, {0, 0, 0}}));

TEST_F(PlanetBodyTest, PassZeroIsExactlyTheLightsFourCallsAndPassOneTheCubeThenTheTrail) {
    auto body = makeBody();
    // The index depends on how many lights this test program has already made, so it is read from
    // the body rather than written as a constant.
    const std::string index = std::to_string(body->getLight().getLightIndex());
    EXPECT_THAT(renderCalls(*body, 0),
                ElementsAre("SetLight " + index, "LightEnable " + index + " 1",
                            "SetRenderState 137 1", "SetRenderState 139 2105376"));
    EXPECT_THAT(renderCalls(*body, 1),
                ElementsAre("SetStreamSource 0 vb1 0 24", "SetFVF 18", "DrawPrimitive 4 0 12"))
        << "a new trail draws nothing";

    // Three ticks make one trail step, after which 4 ribbon triangles and 25 particles are drawn,
    // from two buffers of their own.
    for (int i = 0; i < 3; ++i) {
        body->translate(0.0f, 0.0f, 1.0f);
    }
    EXPECT_THAT(renderCalls(*body, 1),
                ElementsAre("SetStreamSource 0 vb1 0 24", "SetFVF 18", "DrawPrimitive 4 0 12",
                            "SetStreamSource 0 vb2 0 24", "SetFVF 18", "DrawPrimitive 4 0 4",
                            "SetStreamSource 0 vb3 0 24", "SetFVF 18", "DrawPrimitive 1 0 25"));
}

TEST_F(PlanetBodyTest, AFrameTurnsTheCubeByATenthOfARadianAboutItsCentre) {
    auto body = makeBody();
    std::vector<Vector3> before;
    for (int i = 0; i < 36; ++i) {
        before.push_back(body->getVertices()[i].position);
    }
    // The two passes together are one frame, so the cube must turn by 0.1 over both, not by 0.1 in
    // each.
    body->render(&rig.device, nullptr, 0);
    body->render(&rig.device, nullptr, 1);
    for (int i = 0; i < 36; ++i) {
        const Vector3& p = body->getVertices()[i].position;
        const double was = std::atan2(before[i].z + 3.0, before[i].x - 10.0);
        const double now = std::atan2(p.z + 3.0, p.x - 10.0);
        // The remainder folds the difference into -pi to pi. A vertex that crosses the cut of
        // atan2 would otherwise seem to turn by 0.1 - 2 pi, about -6.18.
        EXPECT_NEAR(std::remainder(now - was, 2.0 * M_PI), 0.1, 1e-4) << i;
        EXPECT_EQ(p.y, before[i].y) << i;
    }
    // What was drawn is the turned cube.
    ASSERT_EQ(rig.draws.size(), 1u);
    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(vertexIn(rig.draws[0].bytes, i).position, body->getVertices()[i].position);
    }
}

TEST_F(PlanetBodyTest, LowerDetailShortensTheTrailAndHigherDetailChangesNothing) {
    auto body = makeBody();
    // Six ticks are two trail steps, so 50 particles have been emitted by now.
    for (int i = 0; i < 6; ++i) {
        body->translate(1.0f, 0.0f, 0.0f);
    }
    body->reduceDetail();
    EXPECT_EQ(body->getTrail().getActiveLength(), 49);
    EXPECT_EQ(body->getTrail().getParticles().getActiveCount(), 2450);

    // An increase passed on to the trail would lengthen it to 50 again and bind the active count
    // to the particles emitted, so either value would give it away.
    body->increaseDetail();
    EXPECT_EQ(body->getTrail().getActiveLength(), 49);
    EXPECT_EQ(body->getTrail().getParticles().getActiveCount(), 2450);
}

TEST_F(PlanetBodyTest, ABodyHandedToTheRendererGoesWithItAndReleasesItsThreeBuffers) {
    // The renderer takes ownership, hence release(): a unique_ptr kept here would delete the body
    // a second time.
    renderer->addObject(makeBody().release());
    EXPECT_EQ(rig.buffers.size(), 3u);
    // TearDown destroys the renderer and checks each buffer was released once.
}

TEST_F(PlanetBodyTest, ABodyOnARendererWithoutADeviceMakesNoBuffersAndStillMoves) {
    // This has to come before makeRenderer, which is where the device is created. The fixture's
    // own renderer got its device in SetUp and is unaffected.
    ON_CALL(rig.direct3D,
            CreateDevice(testing::_, testing::_, testing::_, testing::_, testing::_, testing::_))
        .WillByDefault(testing::Return(D3DERR_NOTAVAILABLE));
    auto broken = rig.makeRenderer();
    ASSERT_EQ(broken->getDevice(), nullptr);
    const std::size_t buffersBefore = rig.buffers.size();

    PlanetBody body(broken.get(), 0.5f, 1.0f, 2.0f, 3.0f, 1000.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(traces.count("Could not create vertex buffer"), 2) << "cube and trail";
    EXPECT_EQ(traces.count("Could not initialize ParticleBucket vertex buffer"), 1);
    EXPECT_EQ(rig.buffers.size(), buffersBefore);
    for (int i = 0; i < 6; ++i) {
        body.translate(1.0f, 0.0f, 0.0f);
    }
    body.reduceDetail();
    // Movement is kept in memory, so it doesn't depend on buffers: six ticks still give two trail
    // steps and take the light from x = 1 to 7.
    EXPECT_EQ(body.getTrail().getFilled(), 2);
    EXPECT_THAT(body.getLight().getLight().Position, IsVector(7.0f, 2.0f, 3.0f));
}

} // namespace
