#pragma once

#include <cstdint>

#include "math/Vector3.h"
#include "scene/CubeMesh.h"

class PointLight;
class Trail;

// What the screen shows of one body of the simulation: a spinning cube, a point light in the
// body's colour at the cube's centre, and a trail with particles that follows it. Cube and light
// move on every tick; the trail steps every third tick by the three ticks' displacements summed.
class PlanetBody : public CubeMesh {
public:
    static constexpr float spinPerRender = 0.05f;
    static constexpr int trailLength = 50;
    static constexpr float trailWidth = 0.1f;
    static constexpr int ticksPerTrailStep = 3;

    // A cube of edge size centred on (x, y, z), lit by a light of the given reach and colour.
    PlanetBody(Renderer* renderer, float size, float x, float y, float z, float reach, float red,
               float green, float blue);
    ~PlanetBody() override;

    // Spins the cube in every pass; pass 0 sets up the light, pass 1 draws cube then trail.
    void render(IDirect3DDevice9* device, Application* application, int pass) override;
    void translate(float dx, float dy, float dz) override;
    // Shortens the trail. Raising the detail does nothing: the body does not tell the trail.
    void reduceDetail() override;

    const PointLight& getLight() const { return *light; }
    const Trail& getTrail() const { return *trail; }
    std::int32_t getTickCount() const { return tickCount; }
    const Vector3& getPendingShift() const { return pendingShift; }

private:
    PointLight* light;
    Trail* trail;
    std::int32_t tickCount = 0;
    Vector3 pendingShift{0.0f, 0.0f, 0.0f};
};
