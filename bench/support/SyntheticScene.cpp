/*
 * Builds a repeatable set of bodies with their geometry in world coordinates, ready to draw
 * without a per-body transform. For each body, makeBodies first settles position, colour and edge,
 * then derives the cube, trail and particles from them. Trail and particles both take their points
 * from pathPoint, so the particles lie along the ribbon. One random engine runs through the whole
 * build, so an added, removed or reordered draw changes everything generated after it.
 */
#include "bench/support/SyntheticScene.h"

#include <cmath>
#include <random>
#include <utility>

namespace synthetic {
namespace {

// The twelve clockwise-outward triangles of a cube, normals the unnormalised cross products.
std::vector<Vertex> cube(float edge, float cx, float cy, float cz) {
    const float h = edge / 2;
    const float lo[3] = {cx - h, cy - h, cz - h}, hi[3] = {cx + h, cy + h, cz + h};
    auto corner = [&](int i) {
        // Corners 0 to 3 go round the low-y face and 4 to 7 lie directly above them, so corner 6
        // is high in x, y and z.
        const bool x = i == 2 || i == 3 || i == 6 || i == 7;
        const bool y = i >= 4;
        const bool z = i == 1 || i == 2 || i == 5 || i == 6;
        return Vertex{x ? hi[0] : lo[0], y ? hi[1] : lo[1], z ? hi[2] : lo[2], 0, 0, 0};
    };
    const int order[12][3] = {{1, 0, 2}, {3, 2, 0}, {2, 3, 6}, {7, 6, 3}, {5, 1, 6}, {2, 6, 1},
                              {7, 3, 4}, {0, 4, 3}, {0, 1, 4}, {5, 4, 1}, {6, 7, 5}, {4, 5, 7}};
    std::vector<Vertex> out;
    for (const auto& t : order) {
        Vertex v[3] = {corner(t[0]), corner(t[1]), corner(t[2])};
        const float e1[3] = {v[1].x - v[0].x, v[1].y - v[0].y, v[1].z - v[0].z};
        const float e2[3] = {v[2].x - v[0].x, v[2].y - v[0].y, v[2].z - v[0].z};
        // The length is twice the triangle's area, so edge squared: 0.25 for an edge of 0.5. A
        // consumer needing unit normals must normalise.
        const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
        for (Vertex& p : v) {
            p.nx = n[0];
            p.ny = n[1];
            p.nz = n[2];
            out.push_back(p);
        }
    }
    return out;
}

// A point of the body's path, t steps behind it: an arc about the y axis through the body.
void pathPoint(const Body& body, int t, float p[3]) {
    // The added 0.01 keeps the radius above zero for a body on the y axis, such as the one at the
    // origin, where the next line would otherwise divide by zero.
    const float radius = std::sqrt(body.x * body.x + body.z * body.z) + 0.01f;
    // Dividing by the radius makes each step an arc of length 0.1 whatever the body's distance: at
    // radius 2 it turns 0.05 radians.
    const float angle = std::atan2(body.z, body.x) - 0.1f * float(t) / radius;
    p[0] = radius * std::cos(angle);
    p[1] = body.y - 0.01f * float(t);
    p[2] = radius * std::sin(angle);
}

// 50 quads between cross-pieces along the path, each twice with both windings, normals zero.
std::vector<Vertex> trail(const Body& body) {
    const float w = 0.1f;
    std::vector<Vertex> out;
    for (int k = 0; k < 50; ++k) {
        float a[3], b[3];
        // The older end of quad k is the newer end of quad k + 1, so the ribbon has no gaps.
        pathPoint(body, k + 1, a);
        pathPoint(body, k, b);
        const Vertex oldLo{a[0] - w, a[1] - w, a[2] - w, 0, 0, 0};
        const Vertex oldHi{a[0] + w, a[1] + w, a[2] + w, 0, 0, 0};
        const Vertex newLo{b[0] - w, b[1] - w, b[2] - w, 0, 0, 0};
        const Vertex newHi{b[0] + w, b[1] + w, b[2] + w, 0, 0, 0};
        for (const Vertex& v :
             {oldLo, newHi, newLo, oldLo, oldHi, newHi, oldLo, newLo, newHi, oldLo, newHi, oldHi}) {
            out.push_back(v);
        }
    }
    return out;
}

// The ring of 2500 particles as the trail leaves it: each step 5 around its newest cross-piece
// (spread 0.3) and 20 around the one 5 steps behind (spread 1), step after step.
std::vector<Vertex> particles(const Body& body, std::mt19937& random) {
    std::uniform_real_distribution<float> unit(-0.5f, 0.5f);
    std::vector<Vertex> out;
    for (int step = 0; step < 100; ++step) {
        for (int i = 0; i < 25; ++i) {
            const bool newest = i < 5;
            const float spread = newest ? 0.3f : 1.0f;
            float p[3];
            // Integer halving puts two steps on each path point: steps 0 and 1 use t = 0 and 5,
            // steps 98 and 99 use t = 49 and 54.
            pathPoint(body, (step / 2) + (newest ? 0 : 5), p);
            out.push_back({p[0] + spread * unit(random), p[1] + spread * unit(random),
                           p[2] + spread * unit(random), 0, 0, 0});
        }
    }
    return out;
}

} // namespace

std::vector<Body> makeBodies(int count) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> colour(0.0f, 1.0f);
    std::vector<Body> bodies;
    for (int i = 0; i < count; ++i) {
        Body body{0, 0, 0, 1.0f, 1.0f, 0.8f, {}, {}, {}};
        // Draws points from a cube of side 20 until one falls in the shell. Body 0 skips the loop
        // and keeps its initial position and colour.
        while (i > 0) {
            body.x = 10 * unit(random);
            body.y = 10 * unit(random);
            body.z = 10 * unit(random);
            const float d = std::sqrt(body.x * body.x + body.y * body.y + body.z * body.z);
            if (d >= 1.0f && d <= 10.0f) {
                body.r = colour(random);
                body.g = colour(random);
                body.b = colour(random);
                break;
            }
        }
        const float edge = i == 0 ? 0.5f : 0.1f + 0.4f * colour(random);
        body.cube = cube(edge, body.x, body.y, body.z);
        body.trail = trail(body);
        body.particles = particles(body, random);
        bodies.push_back(std::move(body));
    }
    return bodies;
}

} // namespace synthetic
