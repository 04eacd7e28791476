/*
 * Keeps triangles twice, in a memory array that is edited and in a vertex buffer that is drawn.
 * Adding a triangle writes both at once, while translating and spinning change only the array and
 * mark an upload as pending. Drawing first brings the buffer up to date and is skipped if that
 * fails. The centroid is cached for spinning and worked out again once it is marked invalid.
 */
#include "scene/TriangleMesh.h"

#include <cmath>
#include <cstring>

#include "platform/d3d9/IDirect3DDevice9.h"
#include "render/LightBudget.h"
#include "render/Renderer.h"
#include "scene/BufferLock.h"
#include "shell/diagnostics/Trace.h"

namespace {
// e1 x e2 with e1, e2 the edges from the vertex to the next and to the one after: twice the
// triangle's area long, pointing out of its front side.
Vector3 normalAt(const Triangle& triangle, int i) {
    const Vector3& p = triangle.vertices[i].position;
    const Vector3& a = triangle.vertices[(i + 1) % 3].position;
    const Vector3& b = triangle.vertices[(i + 2) % 3].position;
    // For p (0, 0, 0), a (0, 0, 1) and b (1, 0, 0) the result is (0, 1, 0). It is not scaled to
    // unit length, so larger triangles get longer normals.
    const float e1x = a.x - p.x, e1y = a.y - p.y, e1z = a.z - p.z;
    const float e2x = b.x - p.x, e2y = b.y - p.y, e2z = b.z - p.z;
    return Vector3{e1y * e2z - e1z * e2y, e1z * e2x - e1x * e2z, e1x * e2y - e1y * e2x};
}
} // namespace

TriangleMesh::TriangleMesh(int capacity, Renderer* renderer)
    : capacity(capacity), vertices(new Vertex[static_cast<std::size_t>(capacity) * 3]()),
      lights(renderer->getLightBudget()) {
    IDirect3DDevice9* device = renderer->getDevice();
    lights->reserveForDraws(static_cast<UINT>(capacity));
    const UINT length = static_cast<UINT>(capacity) * triangleBytes;
    if (device == nullptr ||
        FAILED(device->CreateVertexBuffer(length, 0, Vertex::format, D3DPOOL_DEFAULT, &vertexBuffer,
                                          nullptr))) {
        // The mesh stays usable without a buffer: locks fail, so no triangle is added, and drawing
        // does nothing.
        vertexBuffer = nullptr;
        trace("Could not create vertex buffer");
    }
}

TriangleMesh::~TriangleMesh() {
    if (vertexBuffer != nullptr) {
        vertexBuffer->Release();
    }
    delete[] vertices;
}

void TriangleMesh::addTriangle(Triangle& triangle) {
    if (triangleCount >= capacity) {
        trace("Too many triangles");
        return;
    }
    const Vector3 normals[3] = {normalAt(triangle, 0), normalAt(triangle, 1),
                                normalAt(triangle, 2)};
    for (int i = 0; i < 3; ++i) {
        triangle.vertices[i].normal = normals[i];
    }

    {
        // The buffer is written before the array and the count, so a failed lock leaves the mesh
        // as it was. Triangle 2 starts at byte 144. The inner scope ends the lock as soon as the
        // copy is done.
        BufferLock lock(vertexBuffer, static_cast<UINT>(triangleCount) * triangleBytes,
                        triangleBytes);
        if (lock.data() == nullptr) {
            trace("Failure to lock for adding triangle");
            return;
        }
        std::memcpy(lock.data(), &triangle, triangleBytes);
    }
    for (int i = 0; i < 3; ++i) {
        vertices[triangleCount * 3 + i] = triangle.vertices[i];
    }

    ++triangleCount;
    centroidValid = false;
}

void TriangleMesh::render(IDirect3DDevice9* device, Application* /*application*/, int pass) {
    // The upload is tested last, so other passes and an empty mesh never touch the buffer.
    if (pass != 1 || triangleCount == 0 || !bringBufferUpToDate()) {
        return;
    }
    device->SetStreamSource(0, vertexBuffer, 0, Vertex::stride);
    device->SetFVF(Vertex::format);
    drawTriangles(device, triangleCount);
}

void TriangleMesh::drawTriangles(IDirect3DDevice9* device, int triangles) {
    lights->draw(device, D3DPT_TRIANGLELIST, static_cast<UINT>(triangles),
                 LightBudget::Positions{&vertices[0].position, sizeof(Vertex)});
}

void TriangleMesh::translate(float dx, float dy, float dz) {
    const int used = triangleCount * 3;
    for (int i = 0; i < used; ++i) {
        vertices[i].position.x += dx;
        vertices[i].position.y += dy;
        vertices[i].position.z += dz;
    }
    // The centroid moves with the vertices, so a valid one stays valid without summing again.
    centroid.x += dx;
    centroid.y += dy;
    centroid.z += dz;
    // An empty mesh has nothing to upload, and Direct3D would take a lock of size 0 as the whole
    // buffer.
    if (used > 0) {
        uploadPending = true;
    }
}

void TriangleMesh::computeCentroid() {
    if (centroidValid) {
        return;
    }
    const int used = triangleCount * 3;
    float sumX = 0.0f, sumY = 0.0f, sumZ = 0.0f;
    for (int i = 0; i < used; ++i) {
        sumX += vertices[i].position.x;
        sumY += vertices[i].position.y;
        sumZ += vertices[i].position.z;
    }
    // Needs at least one triangle, since a count of 0 would make the centroid NaN; spin returns
    // early in that case.
    const float count = static_cast<float>(used);
    centroid = Vector3{sumX / count, sumY / count, sumZ / count};
    centroidValid = true;
}

void TriangleMesh::spin(float angle) {
    // Without vertices there is nothing to turn, and no centroid to turn about.
    if (triangleCount == 0) {
        return;
    }
    computeCentroid();
    const double cosine = std::cos(static_cast<double>(angle));
    const double sine = std::sin(static_cast<double>(angle));
    const float cx = centroid.x;
    const float cz = centroid.z;
    const int used = triangleCount * 3;
    for (int i = 0; i < used; ++i) {
        Vector3& p = vertices[i].position;
        // Both offsets are taken before p.x is overwritten, because each new coordinate needs the
        // two old ones. A quarter turn takes the offset (1, 0) in x and z to (0, 1); y is
        // unchanged.
        const float dx = p.x - cx;
        const float dz = p.z - cz;
        p.x = static_cast<float>(cx + (cosine * dx - sine * dz));
        p.z = static_cast<float>(cz + (sine * dx + cosine * dz));
    }
    // Turning about the centroid leaves it in place except for rounding; summing again next time
    // keeps the axis at the middle of the stored positions.
    centroidValid = false;
    uploadPending = true;
}

bool TriangleMesh::writeToBuffer(int first, int count) {
    BufferLock lock(vertexBuffer, static_cast<UINT>(first) * Vertex::stride,
                    static_cast<UINT>(count) * Vertex::stride);
    if (lock.data() == nullptr) {
        // Marks the whole array for upload, so a caller may ignore the result and the change still
        // reaches the buffer before the next draw.
        uploadPending = true;
        return false;
    }
    std::memcpy(lock.data(), &vertices[first], static_cast<std::size_t>(count) * Vertex::stride);
    return true;
}

bool TriangleMesh::bringBufferUpToDate() {
    if (vertexBuffer == nullptr) {
        return false;
    }
    if (!uploadPending) {
        return true;
    }
    // Cleared before the write because a failed write sets it again; clearing it afterwards would
    // lose the retry.
    uploadPending = false;
    return writeToBuffer(0, triangleCount * 3);
}
