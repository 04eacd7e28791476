#pragma once

#include "scene/CrossPiece.h"
#include "scene/TriangleMesh.h"

class ParticleBucket;

// The ribbon a planet leaves behind: a ring of cross-pieces laid one per step along the path,
// each joined to the one before by a quad drawn from both sides, shedding particle clouds into a
// bucket of its own. The ring in use shrinks and grows by one place with the level of detail.
//
// Segment k (triangles 4k to 4k + 3) leads to cross-piece k. A step rewrites one segment and
// uploads its twelve vertices in one lock.
class Trail : public TriangleMesh {
public:
    static constexpr int particlesPerPlace = 50;
    static constexpr int tailDistance = 5;

    // length >= 1 cross-pieces of half-extent width, all through (x, y, z).
    Trail(Renderer* renderer, int length, float x, float y, float z, float width);
    ~Trail() override;

    // Pass 1: draws the segments in use, then the particles.
    void render(IDirect3DDevice9* device, Application* application, int pass) override;
    // One step: a new cross-piece, the newest moved by the displacement, and two clouds.
    void translate(float dx, float dy, float dz) override;
    void reduceDetail() override;
    void increaseDetail() override;

    int getNewest() const { return newest; }
    int getLength() const { return length; }
    int getActiveLength() const { return activeLength; }
    int getFilled() const { return filled; }
    float getWidth() const { return width; }
    const CrossPiece& crossPiece(int index) const { return crossPieces[index]; }
    const ParticleBucket& getParticles() const { return *particles; }
    // The cross-piece 5 places behind the newest around the ring in use, where a step's far
    // cloud forms; the newest itself while the ring in use is empty.
    int tailIndex() const;

private:
    void writeSegment(int segment, const CrossPiece& from, const CrossPiece& to);

    CrossPiece* crossPieces;
    int newest = 0;
    float width;
    int length;
    int activeLength;
    int filled = 0;
    ParticleBucket* particles;
};
