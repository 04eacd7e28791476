#include "scene/CubeMesh.h"

namespace {
// Corners 0 to 3 go round the bottom (y low), 4 to 7 the top in the same order.
// Each triangle is clockwise seen from outside the cube.
constexpr int cubeTriangles[12][3] = {
    {1, 0, 2}, {3, 2, 0}, // bottom (-y)
    {2, 3, 6}, {7, 6, 3}, // +x
    {5, 1, 6}, {2, 6, 1}, // +z
    {7, 3, 4}, {0, 4, 3}, // -z
    {0, 1, 4}, {5, 4, 1}, // -x
    {6, 7, 5}, {4, 5, 7}, // top (+y)
};
} // namespace

CubeMesh::CubeMesh(Renderer* renderer, float edge, float cx, float cy, float cz)
    : TriangleMesh(triangleCapacity, renderer) {
    const float h = edge / 2.0f;
    const float lowX = (0.0f + cx) - h, highX = (edge + cx) - h;
    const float lowY = (0.0f + cy) - h, highY = (edge + cy) - h;
    const float lowZ = (0.0f + cz) - h, highZ = (edge + cz) - h;
    const Vector3 corners[8] = {
        Vector3{lowX, lowY, lowZ},    Vector3{lowX, lowY, highZ},  Vector3{highX, lowY, highZ},
        Vector3{highX, lowY, lowZ},   Vector3{lowX, highY, lowZ},  Vector3{lowX, highY, highZ},
        Vector3{highX, highY, highZ}, Vector3{highX, highY, lowZ},
    };

    for (const auto& corner : cubeTriangles) {
        Triangle triangle{};
        for (int k = 0; k < 3; ++k) {
            triangle.vertices[k].position = corners[corner[k]];
        }
        addTriangle(triangle);
    }
}
