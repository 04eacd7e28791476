/*
 * Drives a triangle mesh against the fixture's recorded device and compares the caller's triangle,
 * the mesh's own vertices and the bytes in the vertex buffer. Adding a triangle computes its
 * normal and writes it to the buffer at once, while a move reaches the buffer by the next render
 * in pass 1. Several tests note the length of the call log, act, and look only at the calls logged
 * since. Failures are arranged on the rig beforehand and show as trace texts, an unchanged
 * triangle count or a missing draw.
 */
#include "scene/TriangleMesh.h"

#include <numbers>

#include "tests/scene/SceneFixture.h"

using testing::ElementsAre;

namespace {

Triangle triangleOf(Vector3 a, Vector3 b, Vector3 c) {
    Triangle triangle{};
    triangle.vertices[0].position = a;
    triangle.vertices[1].position = b;
    triangle.vertices[2].position = c;
    // The 7s mark a normal that addTriangle has not replaced: a triangle refused at capacity still
    // carries them, an accepted one has its cross product.
    for (Vertex& vertex : triangle.vertices) {
        vertex.normal = Vector3{7.0f, 7.0f, 7.0f}; // never used
    }
    return triangle;
}

class TriangleMeshTest : public SceneTest {
protected:
    // A square of two triangles in the plane y = 1 around (0, 1, 0), facing up.
    void addSquare(TriangleMesh& mesh) {
        // The vertex order decides which way the face points: here (b - a) x (c - a) = (0, 0, 2) x
        // (2, 0, 2) = (0, 4, 0), which is up.
        Triangle a = triangleOf({-1, 1, -1}, {-1, 1, 1}, {1, 1, 1});
        Triangle b = triangleOf({1, 1, 1}, {1, 1, -1}, {-1, 1, -1});
        mesh.addTriangle(a);
        mesh.addTriangle(b);
    }
    void expectBufferHoldsTheVertices(const TriangleMesh& mesh, const DrawnBatch& draw) {
        // The mesh supplies the count, so an empty mesh would pass with nothing compared; callers
        // add the square first.
        for (int i = 0; i < mesh.getTriangleCount() * 3; ++i) {
            const Vertex drawn = vertexIn(draw.bytes, i);
            EXPECT_EQ(drawn.position, mesh.getVertices()[i].position) << i;
            EXPECT_EQ(drawn.normal, mesh.getVertices()[i].normal) << i;
        }
    }
};

TEST_F(TriangleMeshTest, HoldsAtMostItsCapacityAndReportsTheRest) {
    const std::size_t before = rig.log.size();
    TriangleMesh mesh(16, renderer.get());
    // Room for the full capacity is reserved at once: 16 triangles * 3 vertices * 24 bytes = 1152.
    EXPECT_THAT(rig.callsSince(before), ElementsAre("CreateVertexBuffer 1152 0 18 0 null"));
    for (int i = 0; i < 16; ++i) {
        Triangle t = triangleOf({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
        mesh.addTriangle(t);
    }
    EXPECT_TRUE(traces.texts.empty());

    Triangle seventeenth = triangleOf({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
    const std::size_t beforeSeventeenth = rig.log.size();
    mesh.addTriangle(seventeenth);
    EXPECT_THAT(traces.texts, ElementsAre("Too many triangles"));
    EXPECT_EQ(mesh.getTriangleCount(), 16);
    EXPECT_TRUE(rig.callsSince(beforeSeventeenth).empty());
    // The capacity check comes before the normal is computed, so a refused triangle goes back to
    // the caller unchanged.
    EXPECT_EQ(seventeenth.vertices[0].normal, (Vector3{7, 7, 7}));
}

struct NormalCase {
    const char* name;
    Vector3 a, b, c;
    Vector3 normal;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const NormalCase& c, std::ostream* out) {
    *out << c.name;
}

class TriangleNormalTest : public TriangleMeshTest,
                           public testing::WithParamInterface<NormalCase> {};

TEST_P(TriangleNormalTest, IsTheUnnormalisedCrossProductAtEveryVertex) {
    const NormalCase& c = GetParam();
    TriangleMesh mesh(4, renderer.get());
    Triangle triangle = triangleOf(c.a, c.b, c.c);
    mesh.addTriangle(triangle);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(triangle.vertices[i].normal, c.normal) << "caller's vertex " << i;
        EXPECT_EQ(mesh.getVertices()[i].normal, c.normal) << "mesh's vertex " << i;
        // The mesh was created last, so its buffer is the last one in the rig.
        EXPECT_EQ(vertexIn(*rig.buffers.back(), i).normal, c.normal) << "buffer's vertex " << i;
    }
}

// Each normal is (b - a) x (c - a), so swapping b and c flips its sign. LegsOfThree gives (0, 3,
// 0) x (3, 0, 0) = (0, 0, -9), whose length of 9 shows that nothing scales it to 1. Triangles
// without area give exactly zero, where dividing by the length would give NaN.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriangleNormalTest,
    testing::Values(NormalCase{"Clockwise", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
                    NormalCase{"Swapped", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                    NormalCase{"LegsOfThree", {0, 0, 0}, {0, 3, 0}, {3, 0, 0}, {0, 0, -9}},
                    NormalCase{"Collinear", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}},
                    NormalCase{"OnePoint", {5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {0, 0, 0}}),
    [](const testing::TestParamInfo<NormalCase>& info) { return info.param.name; });

TEST_F(TriangleMeshTest, WritesEachNewTriangleWithOneLockAtItsOffset) {
    TriangleMesh mesh(16, renderer.get());
    const std::size_t before = rig.log.size();
    addSquare(mesh);
    // One triangle takes 3 * 24 = 72 bytes, so the second starts at byte 72 and the first is not
    // written again.
    EXPECT_THAT(rig.callsSince(before),
                ElementsAre("Lock vb1 0 72 0", "Unlock vb1", "Lock vb1 72 72 0", "Unlock vb1"));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(vertexIn(*rig.buffers[0], i).position, mesh.getVertices()[i].position);
    }
}

TEST_F(TriangleMeshTest, DropsATriangleWhoseLockFails) {
    TriangleMesh mesh(16, renderer.get());
    rig.buffers[0]->failLocks(1);
    Triangle triangle = triangleOf({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
    mesh.addTriangle(triangle);
    EXPECT_THAT(traces.texts, ElementsAre("Failure to lock for adding triangle"));
    EXPECT_EQ(mesh.getTriangleCount(), 0);
    // The normal is worked out before the lock is tried, so the caller's triangle has it even
    // though the mesh did not take the triangle.
    EXPECT_EQ(triangle.vertices[0].normal, (Vector3{0, 0, -1}));

    mesh.addTriangle(triangle);
    EXPECT_EQ(mesh.getTriangleCount(), 1);
    // The failed attempt used up no slot: the retry lands at vertex 0.
    EXPECT_EQ(vertexIn(*rig.buffers[0], 0).normal, (Vector3{0, 0, -1}));
}

TEST_F(TriangleMeshTest, DrawsItsTrianglesInPassOneOnlyWithThreeCalls) {
    TriangleMesh mesh(16, renderer.get());
    std::size_t before = rig.log.size();
    mesh.render(&rig.device, nullptr, 1);
    EXPECT_TRUE(rig.callsSince(before).empty()) << "an empty mesh draws nothing";

    addSquare(mesh);
    before = rig.log.size();
    mesh.render(&rig.device, nullptr, 0);
    EXPECT_TRUE(rig.callsSince(before).empty());
    mesh.render(&rig.device, nullptr, 1);
    // No lock appears here because addTriangle has already filled the buffer. The last two numbers
    // of the draw are the first vertex, 0, and the square's two triangles.
    EXPECT_THAT(rig.callsSince(before),
                ElementsAre("SetStreamSource 0 vb1 0 24", "SetFVF 18", "DrawPrimitive 4 0 2"));
}

TEST_F(TriangleMeshTest, SpinningBackAndForthRestoresTheVerticesAndKeepsYAndNormals) {
    TriangleMesh mesh(16, renderer.get());
    addSquare(mesh);
    // The square's normals point straight up and would survive a turn about the vertical anyway.
    // This triangle's normal, (-14, -4, -6), would change if spin turned normals too.
    Triangle slanted = triangleOf({3, 0, 1}, {2, 5, 0}, {4, 1, -2});
    mesh.addTriangle(slanted);
    // A copy, because getVertices points at the mesh's own vertices, which spin changes in place.
    const std::vector<Vertex> original(mesh.getVertices(), mesh.getVertices() + 9);

    mesh.spin(0.05f);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(mesh.getVertices()[i].position.y, original[i].position.y);
        EXPECT_EQ(mesh.getVertices()[i].normal, original[i].normal);
    }
    EXPECT_NE(mesh.getVertices()[0].position, original[0].position);
    mesh.spin(-0.05f);
    for (int i = 0; i < 9; ++i) {
        const Vector3& p = original[i].position;
        EXPECT_THAT(mesh.getVertices()[i].position, NearVector(p.x, p.y, p.z, 1e-5f)) << i;
    }
}

TEST_F(TriangleMeshTest, SpinsAboutTheCentroidWhereverTranslateHasMovedIt) {
    TriangleMesh mesh(16, renderer.get());
    addSquare(mesh);
    mesh.spin(0.3f); // the centroid is now known and cached
    // The cached centroid has to move along, from (0, 1, 0) to (10, 1, -4). With a stale one the
    // quarter turn would swing the square around the origin, far from the line checked below.
    mesh.translate(10.0f, 0.0f, -4.0f);
    mesh.spin(std::numbers::pi_v<float> / 2.0f);

    // The square's corners stay at distance sqrt(2) from the vertical line through (10, _, -4).
    for (int i = 0; i < 6; ++i) {
        const Vector3& p = mesh.getVertices()[i].position;
        EXPECT_NEAR(std::hypot(p.x - 10.0f, p.z + 4.0f), std::sqrt(2.0f), 1e-5f) << i;
        EXPECT_EQ(p.y, 1.0f);
    }
}

TEST_F(TriangleMeshTest, TheBufferHoldsTheMovedVerticesWhenDrawnWithOneLockPerChangedFrame) {
    TriangleMesh mesh(16, renderer.get());
    addSquare(mesh);
    mesh.translate(1.0f, 2.0f, 3.0f);
    mesh.spin(0.05f);
    mesh.spin(0.05f);

    std::size_t before = rig.log.size();
    mesh.render(&rig.device, nullptr, 1);
    // Three moves since the last upload still cost a single lock.
    EXPECT_EQ(locksSince(before), 1);
    ASSERT_EQ(rig.draws.size(), 1u);
    expectBufferHoldsTheVertices(mesh, rig.draws[0]);

    before = rig.log.size();
    mesh.render(&rig.device, nullptr, 1);
    EXPECT_EQ(locksSince(before), 0) << "nothing changed, nothing uploaded";
}

TEST_F(TriangleMeshTest, AMeshWhoseUploadFailsIsNotDrawnUntilTheUploadSucceeds) {
    TriangleMesh mesh(16, renderer.get());
    addSquare(mesh);
    mesh.translate(1.0f, 0.0f, 0.0f);
    // Set after the square is added, so that the lock that fails is the one render makes for the
    // upload.
    rig.buffers[0]->failLocks(1);
    mesh.render(&rig.device, nullptr, 1);
    EXPECT_TRUE(rig.draws.empty());

    // The failed upload stays pending, so this render tries again without another move.
    mesh.render(&rig.device, nullptr, 1);
    ASSERT_EQ(rig.draws.size(), 1u);
    expectBufferHoldsTheVertices(mesh, rig.draws[0]);
}

TEST_F(TriangleMeshTest, WithoutABufferNothingIsLockedOrDrawn) {
    // Must be set before the mesh is built, since the constructor creates the buffer.
    rig.vertexBuffersToFail = 1;
    TriangleMesh mesh(16, renderer.get());
    EXPECT_THAT(traces.texts, ElementsAre("Could not create vertex buffer"));
    EXPECT_EQ(mesh.getVertexBuffer(), nullptr);

    const std::size_t before = rig.log.size();
    addSquare(mesh);
    mesh.translate(1, 1, 1);
    mesh.spin(0.5f);
    mesh.render(&rig.device, nullptr, 1);
    EXPECT_TRUE(rig.callsSince(before).empty());
    EXPECT_EQ(mesh.getTriangleCount(), 0);
    // Each of the square's two triangles is refused with the same text as a failed lock, though no
    // lock call reaches the device.
    EXPECT_EQ(traces.count("Failure to lock for adding triangle"), 2);
}

} // namespace
