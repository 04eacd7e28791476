/*
 * Checks the vertices a cube mesh writes against corners and normals worked out here from tables.
 * The parameterised test rebuilds each of the 36 vertices for several edges and centres, in the
 * order of the mesh's vertex array. Two further tests pin plain numbers for an edge of 2 and check
 * that repeated spinning does not distort the cube. The renderer, the recording rig and the trace
 * recorder come from the SceneTest fixture.
 */
#include "scene/CubeMesh.h"

#include "tests/scene/SceneFixture.h"

namespace {

// Corners in the order of the cube's construction: 0-3 round the bottom, 4-7 round the top.
constexpr int cornerSigns[8][3] = {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1},
                                   {-1, 1, -1},  {-1, 1, 1},  {1, 1, 1},  {1, 1, -1}};
// The order within a row matters as well as the set. In the first row, corners 1, 0, 2 of a cube
// of edge 2 give the edge vectors (0, 0, -2) and (2, 0, 0) from corner 1, whose cross product (0,
// -4, 0) points out of the bottom.
constexpr int triangleCorners[12][3] = {{1, 0, 2}, {3, 2, 0}, {2, 3, 6}, {7, 6, 3},
                                        {5, 1, 6}, {2, 6, 1}, {7, 3, 4}, {0, 4, 3},
                                        {0, 1, 4}, {5, 4, 1}, {6, 7, 5}, {4, 5, 7}};
// The outward axis of each triangle's face.
constexpr int faceNormals[12][3] = {{0, -1, 0}, {0, -1, 0}, {1, 0, 0},  {1, 0, 0},
                                    {0, 0, 1},  {0, 0, 1},  {0, 0, -1}, {0, 0, -1},
                                    {-1, 0, 0}, {-1, 0, 0}, {0, 1, 0},  {0, 1, 0}};

struct CubeCase {
    const char* name;
    float edge, cx, cy, cz;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const CubeCase& c, std::ostream* out) {
    *out << c.name;
}

// SceneTest is already a test fixture, so only the parameter interface is added.
class CubeMeshShapeTest : public SceneTest, public testing::WithParamInterface<CubeCase> {};

TEST_P(CubeMeshShapeTest, BuildsTwelveOutwardTrianglesFromTheCornerFormula) {
    const CubeCase& c = GetParam();
    CubeMesh cube(renderer.get(), c.edge, c.cx, c.cy, c.cz);
    EXPECT_EQ(cube.getCapacity(), 16);
    EXPECT_EQ(cube.getTriangleCount(), 12);
    // The buffer is sized by capacity, not by use: 16 triangles * 3 vertices * 24 bytes = 1152,
    // where twelve triangles would need 864.
    EXPECT_EQ(rig.buffers.back()->length(), 1152u);
    EXPECT_TRUE(traces.texts.empty());

    // Each axis: low = (0 + c) - h, high = (edge + c) - h, in float arithmetic and that order.
    const float h = c.edge / 2.0f;
    const float centre[3] = {c.cx, c.cy, c.cz};
    // Positions are compared exactly, so regrouping this sum could fail by a rounding step far
    // from the origin. For edge 0.5 centred at x = 1, h is 0.25 and the corners lie at 0.75 and
    // 1.25.
    auto cornerCoordinate = [&](int corner, int axis) {
        return cornerSigns[corner][axis] < 0 ? (0.0f + centre[axis]) - h
                                             : (c.edge + centre[axis]) - h;
    };
    // Normals are expected at the length of the edge squared, not at unit length. The 1 in the
    // tolerance keeps it above zero when the edge, and with it the area, is 0.
    const float area = c.edge * c.edge;
    for (int t = 0; t < 12; ++t) {
        for (int k = 0; k < 3; ++k) {
            const Vertex& v = cube.getVertices()[3 * t + k];
            const int corner = triangleCorners[t][k];
            EXPECT_EQ(v.position, (Vector3{cornerCoordinate(corner, 0), cornerCoordinate(corner, 1),
                                           cornerCoordinate(corner, 2)}))
                << "triangle " << t << " vertex " << k;
            EXPECT_THAT(v.normal, NearVector(faceNormals[t][0] * area, faceNormals[t][1] * area,
                                             faceNormals[t][2] * area, 1e-3f * (1.0f + area)))
                << "triangle " << t << " vertex " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CubeMeshShapeTest,
                         testing::Values(CubeCase{"EdgeTwoAtOrigin", 2.0f, 0.0f, 0.0f, 0.0f},
                                         CubeCase{"EdgeHalf", 0.5f, 1.0f, 2.0f, 3.0f},
                                         CubeCase{"EdgeZero", 0.0f, 4.0f, 5.0f, 6.0f},
                                         CubeCase{"FarOffCentre", 0.3f, 1000.3f, -77.7f, 0.1f}),
                         [](const testing::TestParamInfo<CubeCase>& info) {
                             return info.param.name;
                         });

TEST_F(SceneTest, ACubeOfEdgeTwoHasCornersAtPlusMinusOneAndFaceNormalsOfFour) {
    CubeMesh cube(renderer.get(), 2.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 36; ++i) {
        const Vector3& p = cube.getVertices()[i].position;
        EXPECT_EQ(std::fabs(p.x), 1.0f);
        EXPECT_EQ(std::fabs(p.y), 1.0f);
        EXPECT_EQ(std::fabs(p.z), 1.0f);
    }
    // Vertices 0 to 5 are the two bottom triangles and 6 to 11 the two on the +x side, following
    // the rows of triangleCorners.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(cube.getVertices()[i].normal, (Vector3{0, -4, 0})) << "bottom";
        EXPECT_EQ(cube.getVertices()[6 + i].normal, (Vector3{4, 0, 0})) << "+x";
    }
}

TEST_F(SceneTest, ASpinningCubeKeepsEveryCornerAtItsDistanceFromTheCentreLine) {
    CubeMesh cube(renderer.get(), 1.0f, 5.0f, 0.0f, 5.0f);
    // Many small turns let rounding errors add up. The centre is away from the origin, so turning
    // about the wrong line would show as well; each corner is 0.5 off in x and in z, hence the
    // distance sqrt(0.5).
    for (int turn = 0; turn < 40; ++turn) {
        cube.spin(0.05f);
    }
    for (int i = 0; i < 36; ++i) {
        const Vector3& p = cube.getVertices()[i].position;
        EXPECT_NEAR(std::hypot(p.x - 5.0f, p.z - 5.0f), std::sqrt(0.5f), 1e-5f) << i;
    }
}

} // namespace
