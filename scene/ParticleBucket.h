#pragma once

#include "math/Vector3.h"
#include "platform/d3d9/IDirect3DVertexBuffer9.h"
#include "scene/interface/SceneObject.h"

class LightBudget;
class Renderer;

// A fixed ring of motionless particles, one point each, drawn as one point list. A particle stays
// where it was emitted until the ring wraps round to its place. The ring in use shrinks and grows
// with the level of detail in steps of 50 places.
//
// Emitted positions are kept in memory, and each emission uploads the places it wrote in one lock;
// an upload that failed is retried before the next draw, which is skipped until it succeeds.
// Only the position bytes of a vertex are ever written.
class ParticleBucket : public SceneObject {
public:
    static constexpr int detailStep = 50;

    // capacity >= 1 places, all in use from the start.
    ParticleBucket(Renderer* renderer, int capacity);
    ~ParticleBucket() override;

    // Adds count particles, each uniformly in the ball of diameter spread centred on (x, y, z).
    void emit(float x, float y, float z, float spread, int count);

    // Every pass but 0: draws the first min(emitted, activeCount) places.
    void render(IDirect3DDevice9* device, Application* application, int pass) override;
    void reduceDetail() override;
    void increaseDetail() override;

    int getActiveCount() const { return activeCount; }
    int getEmitted() const { return emitted; }
    int getNext() const { return next; }
    int getCapacity() const { return capacity; }
    const Vector3& position(int place) const { return positions[place]; }
    IDirect3DVertexBuffer9* getVertexBuffer() const { return vertexBuffer; }

private:
    bool uploadChangedPlaces();

    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    int activeCount;
    int emitted = 0;
    int next = 0;
    int capacity;
    Vector3* positions;
    // Places [changedBegin, changedEnd) differ from the buffer; empty when begin >= end.
    int changedBegin;
    int changedEnd = 0;
    LightBudget* lights;
};
