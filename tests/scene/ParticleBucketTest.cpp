/*
 * Tests a ring of particles kept both in memory and in a vertex buffer. An emission writes at the
 * next place, wraps at the active count and uploads what it wrote, so that drawing normally has
 * nothing left to lock. The active count starts at the capacity and moves with the detail calls,
 * while the emitted count grows up to the capacity; a draw covers the smaller of the two. The
 * tests read the results from the rig's call log, its captured draws and buffers, and the bucket's
 * own accessors.
 */
#include "scene/ParticleBucket.h"

#include "tests/scene/SceneFixture.h"

using testing::ElementsAre;

namespace {

class ParticleBucketTest : public SceneTest {
protected:
    // Draws the bucket and returns the device's calls for it.
    CallLog draw(ParticleBucket& bucket) {
        const std::size_t before = rig.log.size();
        // Pass 1, because the bucket issues no calls in pass 0.
        bucket.render(&rig.device, nullptr, 1);
        return deviceCallsSince(before);
    }
    // Places written by the next emission of one particle with spread 0 at a fresh marker.
    int emitMarked(ParticleBucket& bucket) {
        // Markers start at 1 and do not repeat within a test, so neither a zeroed place nor an
        // older particle can pass for the new one. Spread 0 puts the particle exactly on the
        // marker, which permits the exact comparison.
        const float marker = static_cast<float>(++markers);
        // Must be read before emit, which moves next on.
        const int place = bucket.getNext();
        bucket.emit(marker, 0.0f, 0.0f, 0.0f, 1);
        EXPECT_EQ(bucket.position(place).x, marker);
        return place;
    }
    int markers = 0;
};

TEST_F(ParticleBucketTest, MakesAPointBufferOfItsCapacityAndZeroesIt) {
    const std::size_t before = rig.log.size();
    ParticleBucket bucket(renderer.get(), 2500);
    // 2500 places * 24 bytes = 60000, cleared under a single lock.
    EXPECT_THAT(rig.callsSince(before), ElementsAre("CreateVertexBuffer 60000 64 18 0 null",
                                                    "Lock vb1 0 60000 0", "Unlock vb1"));
    for (int i = 0; i < 2500; ++i) {
        const Vertex v = vertexIn(*rig.buffers[0], i);
        ASSERT_EQ(v.position, (Vector3{0, 0, 0})) << i;
        ASSERT_EQ(v.normal, (Vector3{0, 0, 0})) << i;
    }
    // A new bucket has all its places active though none is filled; it is the emitted count of 0
    // that keeps it from drawing.
    EXPECT_EQ(bucket.getActiveCount(), 2500);
    EXPECT_EQ(bucket.getEmitted(), 0);
    EXPECT_EQ(bucket.getNext(), 0);
    EXPECT_TRUE(draw(bucket).empty()) << "a new bucket draws nothing";
}

TEST_F(ParticleBucketTest, DrawsWhatWasEmittedAsOnePointListOutsidePassZero) {
    ParticleBucket bucket(renderer.get(), 2500);
    bucket.emit(1.0f, 2.0f, 3.0f, 0.0f, 5);
    bucket.emit(-4.0f, 0.5f, 8.0f, 0.0f, 20);
    EXPECT_EQ(bucket.getNext(), 25);
    EXPECT_EQ(bucket.getEmitted(), 25);

    const std::size_t before = rig.log.size();
    bucket.render(&rig.device, nullptr, 0);
    EXPECT_TRUE(rig.callsSince(before).empty());
    EXPECT_THAT(draw(bucket),
                ElementsAre("SetStreamSource 0 vb1 0 24", "SetFVF 18", "DrawPrimitive 1 0 25"));

    ASSERT_EQ(rig.draws.size(), 1u);
    // The two emissions lie end to end: places 0 to 4 hold the first five particles, 5 to 24 the
    // other twenty.
    for (int i = 0; i < 25; ++i) {
        const Vertex v = vertexIn(rig.draws[0].bytes, i);
        EXPECT_EQ(v.position, i < 5 ? (Vector3{1, 2, 3}) : (Vector3{-4, 0.5f, 8})) << i;
        EXPECT_EQ(v.normal, (Vector3{0, 0, 0})) << i;
    }
}

TEST_F(ParticleBucketTest, UploadsThePlacesEachEmissionWroteInOneLock) {
    ParticleBucket bucket(renderer.get(), 100);
    std::size_t before = rig.log.size();
    bucket.emit(0, 0, 0, 1.0f, 5);
    bucket.emit(0, 0, 0, 1.0f, 20);
    // Offset and size are in bytes, 24 to a place: five places make 120, and the next twenty start
    // there and take 480.
    EXPECT_THAT(rig.callsSince(before),
                ElementsAre("Lock vb1 0 120 0", "Unlock vb1", "Lock vb1 120 480 0", "Unlock vb1"));

    before = rig.log.size();
    draw(bucket);
    draw(bucket);
    EXPECT_EQ(locksSince(before), 0) << "nothing is locked while drawing";

    // An emission that runs over the end of the ring uploads both ends at once.
    bucket.emit(0, 0, 0, 1.0f, 70);
    // The 70 leave next at 95, so these ten fill 95 to 99 and then 0 to 4. One lock has to span
    // the whole ring, 100 * 24 = 2400 bytes, and the loop below checks that the places in between
    // still match memory.
    before = rig.log.size();
    bucket.emit(0, 0, 0, 1.0f, 10);
    EXPECT_THAT(rig.callsSince(before), ElementsAre("Lock vb1 0 2400 0", "Unlock vb1"));
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(vertexIn(*rig.buffers[0], i).position, bucket.position(i)) << i;
    }
}

TEST_F(ParticleBucketTest, KeepsEveryParticleInsideTheBallOfItsSpread) {
    ParticleBucket bucket(renderer.get(), 2000);
    bucket.emit(10.0f, -5.0f, 2.0f, 3.0f, 2000);
    double meanX = 0, meanY = 0, meanZ = 0;
    int outerHalf = 0;
    for (int i = 0; i < 2000; ++i) {
        const Vector3& p = bucket.position(i);
        const float distance = std::sqrt((p.x - 10.0f) * (p.x - 10.0f) +
                                         (p.y + 5.0f) * (p.y + 5.0f) + (p.z - 2.0f) * (p.z - 2.0f));
        // The spread is the ball's diameter, so 3 allows a distance of 1.5; the small addition is
        // for float rounding.
        EXPECT_LE(distance, 1.5f + 1e-5f) << i;
        outerHalf += distance > 1.5f * std::cbrt(0.5f) ? 1 : 0;
        meanX += p.x / 2000;
        meanY += p.y / 2000;
        meanZ += p.z / 2000;
    }
    // Uniform in the ball: centred, and half of the volume lies beyond radius r / cbrt(2).
    EXPECT_NEAR(meanX, 10.0, 0.1);
    EXPECT_NEAR(meanY, -5.0, 0.1);
    EXPECT_NEAR(meanZ, 2.0, 0.1);
    // With 2000 independent particles the count has a standard deviation of about 22, so the
    // margin of 100 leaves room for chance yet catches particles bunched towards the centre.
    EXPECT_NEAR(outerHalf, 1000, 100);
}

TEST_F(ParticleBucketTest, WrapsAtItsCapacityAndThenDrawsEveryPlace) {
    ParticleBucket bucket(renderer.get(), 4);
    std::vector<int> places;
    for (int i = 0; i < 6; ++i) {
        places.push_back(emitMarked(bucket));
    }
    EXPECT_THAT(places, ElementsAre(0, 1, 2, 3, 0, 1));
    // Places 0 and 1 were written twice, but the emitted count stops at the capacity.
    EXPECT_EQ(bucket.getEmitted(), 4);
    EXPECT_THAT(draw(bucket).back(), "DrawPrimitive 1 0 4");
}

struct DetailCase {
    int capacity;
    int activeBefore; // reached with reduceDetail from the capacity
    int reductions;
    int activeAfter;
};

// Derives from ParticleBucketTest to get its fixture; the parameter interface alone is no test
// class.
class ParticleBucketReduceTest : public ParticleBucketTest,
                                 public testing::WithParamInterface<DetailCase> {};

TEST_P(ParticleBucketReduceTest, LowersTheRingInStepsOfFiftyDownToNoLessThanZero) {
    const DetailCase& c = GetParam();
    ParticleBucket bucket(renderer.get(), c.capacity);
    ASSERT_EQ(bucket.getActiveCount(), c.activeBefore);
    for (int i = 0; i < c.reductions; ++i) {
        bucket.reduceDetail();
    }
    EXPECT_EQ(bucket.getActiveCount(), c.activeAfter);
}

// A step is taken only while at least fifty places are active. From 120 the count goes to 70 and
// 20, and the third call leaves it there; 30 does not move at all. From 2500 fifty calls reach 0
// and one more changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ParticleBucketReduceTest,
                         testing::Values(DetailCase{30, 30, 1, 30}, DetailCase{50, 50, 1, 0},
                                         DetailCase{2500, 2500, 1, 2450},
                                         DetailCase{2500, 2500, 50, 0},
                                         DetailCase{2500, 2500, 51, 0},
                                         DetailCase{120, 120, 3, 20}));

TEST_F(ParticleBucketTest, AtNoActivePlacesEmitsToWhereNextStoodThenToPlaceZeroAndDrawsNothing) {
    ParticleBucket bucket(renderer.get(), 50);
    bucket.emit(0, 0, 0, 0.0f, 10);
    bucket.reduceDetail();
    ASSERT_EQ(bucket.getActiveCount(), 0);

    // Lowering the detail does not move next, so it still stands at 10, outside the now empty
    // ring. The wrap is applied after the write: this particle goes to place 10, and next then
    // returns to 0 and stays there.
    EXPECT_EQ(emitMarked(bucket), 10);
    EXPECT_EQ(emitMarked(bucket), 0);
    EXPECT_EQ(emitMarked(bucket), 0);
    // Ten from the first emission and three marked ones: writes are counted even with no active
    // place.
    EXPECT_EQ(bucket.getEmitted(), 13);
    EXPECT_TRUE(draw(bucket).empty());
}

TEST_F(ParticleBucketTest, RaisingTheDetailIsBoundByWhatWasEmitted) {
    ParticleBucket bucket(renderer.get(), 2500);
    bucket.emit(0, 0, 0, 0.0f, 25);
    bucket.increaseDetail();
    // Raising the detail can lower the count: 2500 places were active, but only 25 particles had
    // been emitted.
    EXPECT_EQ(bucket.getActiveCount(), 25);

    std::vector<int> places;
    for (int i = 0; i < 27; ++i) {
        places.push_back(emitMarked(bucket));
    }
    EXPECT_EQ(places[0], 25) << "the next particle still goes where next stood";
    for (int i = 1; i < 27; ++i) {
        // The ring is now places 0 to 24, and the first marked particle went just past it. From
        // the second on the places run from 0: i = 25 gives 24, and i = 26 wraps to 0 again.
        EXPECT_EQ(places[i], (i - 1) % 25) << i;
    }
    EXPECT_EQ(bucket.getEmitted(), 52);
    // 52 were emitted, but the draw is held to the 25 active places.
    EXPECT_EQ(draw(bucket).back(), "DrawPrimitive 1 0 25");

    bucket.increaseDetail();
    EXPECT_EQ(bucket.getActiveCount(), 52);
}

TEST_F(ParticleBucketTest, TranslateChangesNothing) {
    ParticleBucket bucket(renderer.get(), 10);
    bucket.emit(1, 2, 3, 0.0f, 3);
    const std::size_t before = rig.log.size();
    // Particles stay where they were emitted, so moving the bucket must not cause even an upload.
    bucket.translate(5, 5, 5);
    EXPECT_TRUE(rig.callsSince(before).empty());
    EXPECT_EQ(bucket.position(0), (Vector3{1, 2, 3}));
    EXPECT_EQ(bucket.getNext(), 3);
}

TEST_F(ParticleBucketTest, WithoutABufferEmitsIntoMemoryButNeverLocksOrDraws) {
    // Has to be set before the bucket is built, since its constructor creates the buffer.
    rig.vertexBuffersToFail = 1;
    // Taken before construction, so that the lock check below also covers the constructor's
    // zeroing.
    const std::size_t before = rig.log.size();
    ParticleBucket bucket(renderer.get(), 100);
    EXPECT_THAT(traces.texts, ElementsAre("Could not initialize ParticleBucket vertex buffer"));
    bucket.emit(1, 2, 3, 0.5f, 25);
    EXPECT_TRUE(draw(bucket).empty());
    EXPECT_EQ(locksSince(before), 0);
    EXPECT_EQ(bucket.getEmitted(), 25);
}

TEST_F(ParticleBucketTest, AFailedFirstLockIsReportedAndLaterDrawsStillUpload) {
    // The constructor locks the buffer as soon as it has it, so the failure must be armed while
    // the buffer is being created; after construction it would be too late.
    ON_CALL(rig.device, CreateVertexBuffer(testing::_, testing::_, testing::_, testing::_,
                                           testing::_, testing::_))
        .WillByDefault([this](UINT length, DWORD usage, DWORD, D3DPOOL,
                              IDirect3DVertexBuffer9** result, HANDLE*) {
            rig.buffers.push_back(std::make_unique<FakeVertexBuffer>(rig.log, "vb", length, usage));
            // Only one lock fails: the constructor's. The upload of the later emission goes
            // through.
            rig.buffers.back()->failLocks(1);
            *result = rig.buffers.back().get();
            // Creation itself succeeds, so the bucket keeps its buffer and can go on using it. The
            // rig's list owns it; the bucket gets a plain pointer.
            return D3D_OK;
        });
    ParticleBucket bucket(renderer.get(), 100);
    EXPECT_THAT(traces.texts, ElementsAre("Could not lock ParticleBucket vertex buffer"));

    bucket.emit(1, 2, 3, 0.0f, 2);
    EXPECT_THAT(draw(bucket).back(), "DrawPrimitive 1 0 2");
    EXPECT_EQ(vertexIn(rig.draws.back().bytes, 1).position, (Vector3{1, 2, 3}));
}

TEST_F(ParticleBucketTest, AFailedUploadSkipsTheDrawAndIsRetried) {
    ParticleBucket bucket(renderer.get(), 100);
    rig.buffers[0]->failLocks(2); // the emission's upload, then the first draw's retry
    bucket.emit(1, 2, 3, 0.0f, 4);
    // While the upload is still owed the draw is left out, as the buffer does not yet hold the
    // particles.
    EXPECT_TRUE(draw(bucket).empty());
    // The third lock succeeds, so this draw delivers the four particles without a new emission.
    EXPECT_EQ(draw(bucket).back(), "DrawPrimitive 1 0 4");
    EXPECT_EQ(vertexIn(rig.draws.back().bytes, 3).position, (Vector3{1, 2, 3}));
}

} // namespace
