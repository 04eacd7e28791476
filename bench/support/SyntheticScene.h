#pragma once
// The scene both frame benchmarks draw: the device's own benchmark and the OpenGL yardstick
// on llvmpipe. Keeping one copy of its geometry means the two always draw the same picture,
// so their costs can be compared. Per body: a cube of 12 triangles, a trail of 200 triangles
// along an arc through the body, and a ring of 2500 one-pixel particles around the trail.

#include <vector>

namespace synthetic {

// Position then normal, as the saver's vertex format.
struct Vertex {
    float x, y, z, nx, ny, nz;
};

struct Body {
    float x, y, z;
    float r, g, b;
    std::vector<Vertex> cube;
    std::vector<Vertex> trail;
    std::vector<Vertex> particles;
};

// The star at the origin (pale yellow light, edge 0.5), then count - 1 planets at random places
// 1 to 10 from it with random colours and edges; the same bodies on every call.
std::vector<Body> makeBodies(int count);

} // namespace synthetic
