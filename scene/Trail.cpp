/*
 * Lays a ribbon along a path by overwriting the oldest place of a ring, and sheds particles at its
 * head and near its tail. A translation does not move what is already laid: it adds a cross-piece,
 * rewrites the one segment leading to it and emits two clouds. The segments live in the base
 * mesh's vertex array, which the constructor fills completely so that later steps only replace
 * positions. Detail changes shorten or lengthen the part of the ring in use, together with the
 * particle bucket.
 */
#include "scene/Trail.h"

#include <algorithm>

#include "platform/d3d9/IDirect3DDevice9.h"
#include "scene/ParticleBucket.h"
#include "shell/diagnostics/Trace.h"

namespace {
constexpr int trianglesPerSegment = 4;
constexpr int verticesPerSegment = 12;
constexpr float nearSpreadFactor = 3.0f;
constexpr float farSpreadFactor = 10.0f;
constexpr int nearCloud = 5;
constexpr int farCloud = 20;

Vector3 moved(const Vector3& p, float dx, float dy, float dz) {
    return Vector3{p.x + dx, p.y + dy, p.z + dz};
}
} // namespace

Trail::Trail(Renderer* renderer, int length, float x, float y, float z, float width)
    : TriangleMesh(trianglesPerSegment * length + 4, renderer),
      crossPieces(new CrossPiece[static_cast<std::size_t>(length)]), width(width), length(length),
      activeLength(length) {
    for (int i = 0; i < length; ++i) {
        crossPieces[i] = CrossPiece{Vector3{x - width, y - width, z - width},
                                    Vector3{x + width, y + width, z + width}};
    }
    // Construction triangles: no area, so they draw nothing until their segment is written.
    for (int i = 0; i < trianglesPerSegment * length; ++i) {
        // Adding every triangle now makes the mesh's count cover all segments, so a full upload
        // later includes those rewritten in place.
        Triangle triangle{};
        for (auto& vertex : triangle.vertices) {
            vertex.position = Vector3{x, y, z};
        }
        addTriangle(triangle);
    }
    filled = 0;
    newest = 0;
    particles = new ParticleBucket(renderer, particlesPerPlace * length);
}

Trail::~Trail() {
    delete particles;
    delete[] crossPieces;
}

int Trail::tailIndex() const {
    if (activeLength <= 0) {
        return newest;
    }
    // The remainder keeps the sign of the dividend, so a negative result is shifted up: with
    // newest 2 and 50 places in use, -3 % 50 is -3, which becomes place 47.
    const int behind = (newest - tailDistance) % activeLength;
    return behind < 0 ? behind + activeLength : behind;
}

void Trail::writeSegment(int segment, const CrossPiece& from, const CrossPiece& to) {
    // Two triangles over the quad from.lo, from.hi, to.hi, to.lo, then the same two wound the
    // other way, so the ribbon survives back-face culling from either side.
    const Vector3* corners[verticesPerSegment] = {
        &from.lower, &to.upper, &to.lower, &from.lower, &from.upper, &to.upper,
        &from.lower, &to.lower, &to.upper, &from.lower, &to.upper,   &from.upper,
    };
    Vertex* segmentVertices = mutableVertices() + segment * verticesPerSegment;
    for (int i = 0; i < verticesPerSegment; ++i) {
        // Only positions change; the normals stay the zero vectors computed for the construction
        // triangles.
        segmentVertices[i].position = *corners[i];
    }
    writeToBuffer(segment * verticesPerSegment, verticesPerSegment);
}

void Trail::translate(float dx, float dy, float dz) {
    const int old = newest;
    ++newest;
    if (filled < length) {
        ++filled;
        if (filled == length) {
            trace("nTrail complete");
        }
    }
    // After a shrink, newest may already lie beyond the ring in use; this test then sends the next
    // step to place 0. The old place is still below length, so reading it remains valid.
    if (newest >= std::min(length, activeLength)) {
        newest = 0;
    }

    const CrossPiece& from = crossPieces[old];
    crossPieces[newest] = CrossPiece{moved(from.lower, dx, dy, dz), moved(from.upper, dx, dy, dz)};
    writeSegment(newest, crossPieces[old], crossPieces[newest]);

    const Vector3& head = crossPieces[newest].lower;
    const Vector3& tail = crossPieces[tailIndex()].lower;
    particles->emit(head.x, head.y, head.z, nearSpreadFactor * width, nearCloud);
    particles->emit(tail.x, tail.y, tail.z, farSpreadFactor * width, farCloud);
}

void Trail::render(IDirect3DDevice9* device, Application* application, int pass) {
    if (pass != 1) {
        return;
    }
    // Segments are drawn from the start of the buffer, so places cut off by a shrink are left out:
    // 49 in use gives at most 196 triangles.
    const int drawn = trianglesPerSegment * std::min(filled, activeLength);
    if (drawn > 0 && bringBufferUpToDate()) {
        device->SetStreamSource(0, getVertexBuffer(), 0, Vertex::stride);
        device->SetFVF(Vertex::format);
        drawTriangles(device, drawn);
    }
    // Outside the ribbon's condition, so the particles are drawn even when the ribbon cannot be.
    particles->render(device, application, pass);
}

void Trail::reduceDetail() {
    if (activeLength > 0) {
        --activeLength;
    }
    particles->reduceDetail();
}

// A place that returns to the ring shows the segment last written there until a step overwrites
// it.
void Trail::increaseDetail() {
    if (activeLength < length) {
        ++activeLength;
    }
    particles->increaseDetail();
}
