/*
 * Keeps a cube, a light and a trail together as one body. Pass 0 goes to the light and other
 * passes to cube and trail, so pass 0 has to come first for the light to be in place when they are
 * drawn. A translation moves cube and light at once, while the trail is handed the sum of several.
 */
#include "scene/PlanetBody.h"

#include "render/Renderer.h"
#include "scene/PointLight.h"
#include "scene/Trail.h"

PlanetBody::PlanetBody(Renderer* renderer, float size, float x, float y, float z, float reach,
                       float red, float green, float blue)
    : CubeMesh(renderer, size, x, y, z),
      light(new PointLight(reach, x, y, z, red, green, blue, renderer->getLightBudget())),
      trail(new Trail(renderer, trailLength, x, y, z, trailWidth)) {}

PlanetBody::~PlanetBody() {
    delete light;
    delete trail;
}

void PlanetBody::render(IDirect3DDevice9* device, Application* application, int pass) {
    // Comes before the pass is tested, so passes 0 and 1 together turn the cube by 0.1 radians.
    spin(spinPerRender);
    if (pass == 0) {
        light->render(device, application, 0);
        return;
    }
    TriangleMesh::render(device, application, pass);
    trail->render(device, application, pass);
}

void PlanetBody::translate(float dx, float dy, float dz) {
    // Counted modulo 2^32 rather than overflowing after two years of ticks.
    tickCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(tickCount) + 1u);
    TriangleMesh::translate(dx, dy, dz);
    pendingShift.x += dx;
    pendingShift.y += dy;
    pendingShift.z += dz;
    if (tickCount % ticksPerTrailStep == 0) {
        trail->translate(pendingShift.x, pendingShift.y, pendingShift.z);
        pendingShift = Vector3{0.0f, 0.0f, 0.0f};
    }
    light->translate(dx, dy, dz);
}

void PlanetBody::reduceDetail() {
    trail->reduceDetail();
}
