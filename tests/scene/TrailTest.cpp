/*
 * Checks a trail kept as a ring of cross-pieces, where each step moves on one place and writes the
 * segment joining the previous newest cross-piece to the new one. Place i owns 4 triangles,
 * vertices 12i to 12i + 11, held in memory and copied to a vertex buffer. A step also emits 25
 * particles into a second, separate ring, in one cloud at the newest cross-piece and one at the
 * tail. Reducing detail shortens both rings; the tests follow where steps then wrap, what is drawn
 * and what survives failed buffers or locks.
 */
#include "scene/Trail.h"

#include "scene/ParticleBucket.h"
#include "tests/scene/SceneFixture.h"

using testing::ElementsAre;

namespace {

class TrailTest : public SceneTest {
protected:
    // Pass 1 is the drawing pass. With locks filtered out, the ribbon's three calls come first, so
    // element 2 of the result is its DrawPrimitive.
    CallLog drawCalls(Trail& trail) {
        const std::size_t before = rig.log.size();
        trail.render(&rig.device, nullptr, 1);
        return deviceCallsSince(before);
    }
    static Vector3 centreOf(const CrossPiece& piece) {
        return Vector3{(piece.lower.x + piece.upper.x) / 2, (piece.lower.y + piece.upper.y) / 2,
                       (piece.lower.z + piece.upper.z) / 2};
    }
};

TEST_F(TrailTest, IsBuiltThroughItsStartWithFourInvisibleTrianglesPerPlace) {
    const std::size_t before = rig.log.size();
    Trail trail(renderer.get(), 50, 1.0f, 2.0f, 3.0f, 0.1f);

    // The size is 204 triangles of 3 vertices at 24 bytes: 204 * 3 * 24 = 14688. That is room for
    // 51 places of 4 triangles, of which 50 are filled.
    EXPECT_EQ(rig.callsSince(before).front(), "CreateVertexBuffer 14688 0 18 0 null");
    EXPECT_EQ(trail.getCapacity(), 204);
    EXPECT_EQ(trail.getTriangleCount(), 200);
    EXPECT_EQ(locksSince(before), 201) << "200 triangles, then the particles' first lock";
    EXPECT_EQ(trail.getParticles().getCapacity(), 2500);
    EXPECT_EQ(trail.getActiveLength(), 50);
    EXPECT_EQ(trail.getNewest(), 0);
    EXPECT_EQ(trail.getFilled(), 0);
    for (int i = 0; i < 50; ++i) {
        EXPECT_THAT(trail.crossPiece(i).lower, IsVector(1.0f - 0.1f, 2.0f - 0.1f, 3.0f - 0.1f));
        EXPECT_THAT(trail.crossPiece(i).upper, IsVector(1.0f + 0.1f, 2.0f + 0.1f, 3.0f + 0.1f));
    }
    // All 600 vertices of the 200 triangles sit on the start point, so the triangles have no area
    // until a step rewrites them.
    for (int i = 0; i < 600; ++i) {
        EXPECT_EQ(trail.getVertices()[i].position, (Vector3{1, 2, 3}));
        EXPECT_EQ(trail.getVertices()[i].normal, (Vector3{0, 0, 0}));
    }
    EXPECT_TRUE(drawCalls(trail).empty()) << "a new trail draws nothing";
}

TEST_F(TrailTest, AStepDrawsTheSegmentsBeforeItThenTheParticlesInPassOneOnly) {
    Trail trail(renderer.get(), 50, 0.0f, 0.0f, 0.0f, 0.1f);
    trail.translate(1.0f, 0.0f, 0.0f);

    std::size_t before = rig.log.size();
    trail.render(&rig.device, nullptr, 0);
    EXPECT_TRUE(rig.callsSince(before).empty());
    // The count is 4 triangles per step taken, starting at triangle 0. After one step that is
    // segment 0, still without area; the segment just written joins in at the next step.
    EXPECT_THAT(drawCalls(trail),
                ElementsAre("SetStreamSource 0 vb1 0 24", "SetFVF 18", "DrawPrimitive 4 0 4",
                            "SetStreamSource 0 vb2 0 24", "SetFVF 18", "DrawPrimitive 1 0 25"));
    trail.translate(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(drawCalls(trail)[2], "DrawPrimitive 4 0 8");
}

TEST_F(TrailTest, WritesTheNewSegmentAfterTheTableAndUploadsItInOneLock) {
    Trail trail(renderer.get(), 50, 0.0f, 0.0f, 0.0f, 0.5f);
    trail.translate(1.0f, 0.0f, 0.0f);
    const std::size_t before = rig.log.size();
    trail.translate(0.0f, 0.0f, 2.0f);
    // Segment 2 begins at byte 2 * 12 * 24 = 576 and is 12 * 24 = 288 bytes long, so a single lock
    // covers exactly its four triangles.
    EXPECT_EQ(rig.callsSince(before).front(), "Lock vb1 576 288 0") << "segment 2";

    // Whether the segment faces the camera from both sides is judged on pixels, in
    // ScenePixelTest; here, that it is made of the two cross-pieces' ends and reaches the buffer.
    const CrossPiece& from = trail.crossPiece(1);
    const CrossPiece& to = trail.crossPiece(2);
    const Vector3 ends[4] = {from.lower, from.upper, to.lower, to.upper};
    for (int i = 0; i < 12; ++i) {
        const Vector3 position = trail.getVertices()[24 + i].position;
        EXPECT_THAT(ends, testing::Contains(position)) << i;
        EXPECT_EQ(trail.getVertices()[24 + i].normal, (Vector3{0, 0, 0})) << i;
        EXPECT_EQ(vertexIn(*rig.buffers[0], 24 + i).position, position) << i;
    }
    // Exact comparison works because offsets of 0.5 and whole steps have no rounding error in
    // floats.
    EXPECT_THAT(centreOf(to), IsVector(1.0f, 0.0f, 2.0f));
}

TEST_F(TrailTest, SaysItIsCompleteOnceAtItsLengththStep) {
    Trail trail(renderer.get(), 5, 0.0f, 0.0f, 0.0f, 0.1f);
    // Twelve steps go round the ring of five twice, which shows that the message isn't repeated at
    // the second wrap and that the filled count stays at 5.
    for (int step = 1; step <= 12; ++step) {
        trail.translate(0.1f, 0.0f, 0.0f);
        EXPECT_EQ(traces.count("nTrail complete"), step < 5 ? 0 : 1) << step;
        EXPECT_EQ(trail.getFilled(), std::min(step, 5));
    }
}

struct TailCase {
    const char* name;
    int reductions; // of a trail of length 50
    int steps;
    int newest;
    int tail;
};

void PrintTo(const TailCase& c, std::ostream* out) {
    *out << c.name;
}

class TrailTailTest : public TrailTest, public testing::WithParamInterface<TailCase> {};

TEST_P(TrailTailTest, TheFarCloudFormsFivePlacesBehindAroundTheRingInUse) {
    const TailCase& c = GetParam();
    // Width 0 makes both clouds single points on the lower ends they form around.
    Trail trail(renderer.get(), 50, 0.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < c.reductions; ++i) {
        trail.reduceDetail();
    }
    for (int step = 1; step <= c.steps; ++step) {
        // The step grows each time, giving x = 1, 3, 6, 10 and so on, so every place written has
        // its own position and a cloud at the wrong place can't pass.
        trail.translate(static_cast<float>(step), 0.0f, 0.0f);
    }
    EXPECT_EQ(trail.getNewest(), c.newest);
    EXPECT_EQ(trail.tailIndex(), c.tail);

    // The particle ring runs on while the trail's shrinks; the step's 25 particles are the
    // newest in it: 5 at the newest cross-piece, then 20 at the tail.
    const ParticleBucket& particles = trail.getParticles();
    EXPECT_EQ(particles.getEmitted(), 25 * c.steps) << "both clouds, every step";
    // The ring in use is bounded by both capacity and active count; the floor of 1 keeps the
    // modulo below from dividing by zero when the count is 0.
    const int ring = std::max(1, std::min(particles.getCapacity(), particles.getActiveCount()));
    // With fewer than 25 active particles one step would overwrite its own, so there is nothing to
    // compare. This skips the case of 50 reductions, which leaves 2500 - 50 * 50 = 0.
    for (int k = 0; k < 25 && particles.getActiveCount() >= 25; ++k) {
        // The difference is negative when the next place is below 25, and % keeps the sign in C++,
        // so the ring is added before the second modulo.
        const int place = ((particles.getNext() - 25 + k) % ring + ring) % ring;
        const Vector3& expected = trail.crossPiece(k < 5 ? c.newest : c.tail).lower;
        EXPECT_EQ(particles.position(place), expected) << k;
    }
}

// The tail is the newest place less 5, wrapped. After one step, 1 - 5 = -4 gives 46 in a ring of
// 50; in a ring of three, four steps end at place 1 and -4 wraps to 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrailTailTest,
    testing::Values(TailCase{"FirstStep", 0, 1, 1, 46}, TailCase{"FifthStep", 0, 5, 5, 0},
                    TailCase{"SeventhStep", 0, 7, 7, 2}, TailCase{"PastTheRing", 0, 53, 3, 48},
                    TailCase{"RingOfThree", 47, 4, 1, 2}, TailCase{"RingOfOne", 49, 3, 0, 0},
                    TailCase{"EmptyRingUsesTheNewest", 50, 2, 0, 0}),
    [](const testing::TestParamInfo<TailCase>& info) { return info.param.name; });

TEST_F(TrailTest, AShorterRingWrapsEarlierAndDrawsOnlyTheSegmentsInUse) {
    Trail trail(renderer.get(), 50, 0.0f, 0.0f, 0.0f, 0.1f);
    for (int step = 0; step < 45; ++step) {
        trail.translate(0.5f, 0.0f, 0.0f);
    }
    ASSERT_EQ(trail.getNewest(), 45);
    for (int i = 0; i < 10; ++i) {
        trail.reduceDetail();
    }
    ASSERT_EQ(trail.getActiveLength(), 40);

    trail.translate(0.0f, 1.0f, 0.0f);
    // The next place would be 46, beyond the 40 in use, and the ring restarts at 0 instead of
    // taking 46 % 40 = 6.
    EXPECT_EQ(trail.getNewest(), 0);
    EXPECT_THAT(centreOf(trail.crossPiece(0)), NearVector(22.5f, 1.0f, 0.0f, 1e-4f));
    // The segment belongs to the place stepped to, so segment 0 now runs from cross-piece 45 to 0
    // and the path stays joined across the early wrap.
    EXPECT_EQ(trail.getVertices()[0].position, trail.crossPiece(45).lower) << "from 45";
    EXPECT_EQ(trail.getVertices()[1].position, trail.crossPiece(0).upper) << "to 0";
    // 46 steps have been taken, but drawing is limited to the 40 places in use: 40 * 4 = 160
    // triangles.
    EXPECT_EQ(drawCalls(trail)[2], "DrawPrimitive 4 0 160");
}

TEST_F(TrailTest, WithAnEmptyRingEveryStepRewritesPlaceZeroAndNothingIsDrawn) {
    Trail trail(renderer.get(), 50, 0.0f, 0.0f, 0.0f, 0.1f);
    for (int i = 0; i < 3; ++i) {
        trail.translate(1.0f, 0.0f, 0.0f);
    }
    for (int i = 0; i < 50; ++i) {
        trail.reduceDetail();
    }
    ASSERT_EQ(trail.getActiveLength(), 0);

    trail.translate(0.0f, 0.0f, 1.0f); // from cross-piece 3 to 0
    EXPECT_THAT(centreOf(trail.crossPiece(0)), NearVector(3.0f, 0.0f, 1.0f, 1e-5f));
    // Source and target are now the same place, so the old ends must be read before they are
    // overwritten for z to go from 1 to 2.
    trail.translate(0.0f, 0.0f, 1.0f); // from 0 to itself
    EXPECT_EQ(trail.getNewest(), 0);
    EXPECT_THAT(centreOf(trail.crossPiece(0)), NearVector(3.0f, 0.0f, 2.0f, 1e-5f));
    EXPECT_THAT(centreOf(trail.crossPiece(1)), NearVector(1.0f, 0.0f, 0.0f, 1e-5f));
    // The particles are silent as well, since 50 reductions have taken their active count to 0.
    EXPECT_TRUE(drawCalls(trail).empty());
}

TEST_F(TrailTest, DetailChangesStopAtTheEndsButAlwaysReachTheParticles) {
    Trail trail(renderer.get(), 50, 0.0f, 0.0f, 0.0f, 0.1f);
    for (int i = 0; i < 4; ++i) {
        trail.translate(1.0f, 0.0f, 0.0f); // 100 particles emitted
    }
    // The length is already at its maximum, yet the call still reaches the particles, whose active
    // count falls from 2500 to the 100 emitted.
    trail.increaseDetail();
    EXPECT_EQ(trail.getActiveLength(), 50);
    EXPECT_EQ(trail.getParticles().getActiveCount(), 100) << "bound by the particles emitted";

    // Two reductions more than the length has places: both counts must stop at 0 and not go
    // negative, or the increase below wouldn't give 1 and 50.
    for (int i = 0; i < 52; ++i) {
        trail.reduceDetail();
    }
    EXPECT_EQ(trail.getActiveLength(), 0);
    EXPECT_EQ(trail.getParticles().getActiveCount(), 0);

    trail.increaseDetail();
    EXPECT_EQ(trail.getActiveLength(), 1);
    EXPECT_EQ(trail.getParticles().getActiveCount(), 50);
}

TEST_F(TrailTest, AddsUpTheDisplacementsStepByStepInFloats) {
    Trail trail(renderer.get(), 50, 0.3f, -1.0f, 7.0f, 0.1f);
    const float steps[][3] = {{0.1f, 0.2f, 0.3f}, {-0.7f, 0.01f, 2.5f}, {1e-3f, 3.0f, -0.2f}};
    CrossPiece expected = trail.crossPiece(0);
    int k = 0;
    for (const auto& d : steps) {
        trail.translate(d[0], d[1], d[2]);
        ++k;
        // The expected ends are summed in the same order and in the same float type as the
        // trail's, one addition per step. Adding the displacements together first could round
        // differently and break the exact comparison.
        expected.lower =
            Vector3{expected.lower.x + d[0], expected.lower.y + d[1], expected.lower.z + d[2]};
        expected.upper =
            Vector3{expected.upper.x + d[0], expected.upper.y + d[1], expected.upper.z + d[2]};
        EXPECT_EQ(trail.crossPiece(k).lower, expected.lower) << k;
        EXPECT_EQ(trail.crossPiece(k).upper, expected.upper) << k;
    }
}

TEST_F(TrailTest, WithoutARibbonBufferTheParticlesAreStillDrawn) {
    // Makes the next buffer creation fail, which is the ribbon's. The particles' buffer is then
    // the first to succeed and gets the name vb1.
    rig.vertexBuffersToFail = 1;
    Trail trail(renderer.get(), 10, 0.0f, 0.0f, 0.0f, 0.1f);
    EXPECT_EQ(traces.count("Could not create vertex buffer"), 1);
    // One failed lock for each of the 10 * 4 triangles added in construction.
    EXPECT_EQ(traces.count("Failure to lock for adding triangle"), 40);
    trail.translate(1.0f, 0.0f, 0.0f);
    trail.translate(1.0f, 0.0f, 0.0f);
    EXPECT_THAT(drawCalls(trail),
                ElementsAre("SetStreamSource 0 vb1 0 24", "SetFVF 18", "DrawPrimitive 1 0 50"));
}

TEST_F(TrailTest, ASegmentWhoseUploadFailedReachesTheBufferBeforeTheNextDraw) {
    Trail trail(renderer.get(), 10, 0.0f, 0.0f, 0.0f, 0.1f);
    trail.translate(1.0f, 0.0f, 0.0f);
    // The failure is spent on the upload of the next step, so locks made by the later draw succeed
    // again.
    rig.buffers[0]->failLocks(1);
    trail.translate(1.0f, 0.0f, 0.0f); // segment 2 stays in memory only

    drawCalls(trail);
    ASSERT_FALSE(rig.draws.empty());
    // The ribbon is drawn before the particles, which makes it the last batch but one.
    const DrawnBatch& ribbon = rig.draws[rig.draws.size() - 2];
    ASSERT_EQ(ribbon.buffer, "vb1");
    // All 10 * 4 * 3 = 120 vertices are compared, not just those drawn, because after two steps
    // segment 2 is in the buffer but not yet in the drawn range.
    for (int i = 0; i < 120; ++i) {
        EXPECT_EQ(vertexIn(ribbon.bytes, i).position, trail.getVertices()[i].position) << i;
    }
}

} // namespace
