#pragma once

#include "math/Vector3.h"
#include "platform/d3d9/IDirect3DVertexBuffer9.h"
#include "scene/Triangle.h"
#include "scene/interface/SceneObject.h"

class LightBudget;
class Renderer;

// Up to a fixed number of triangles in world coordinates, kept in a vertex buffer and drawn as a
// triangle list in the drawing pass. Triangles are only appended; afterwards their positions move
// by translate, spin, or a derived object's own rewriting.
//
// Whenever the mesh is drawn, the buffer holds exactly the vertices in use: changes made in
// memory are uploaded, in one lock, before the next draw.
class TriangleMesh : public SceneObject {
public:
    static constexpr UINT triangleBytes = sizeof(Triangle);

    // Creates the buffer for capacity triangles on the renderer's device.
    TriangleMesh(int capacity, Renderer* renderer);
    ~TriangleMesh() override;

    // Appends the triangle with normals computed from its positions, written back into the
    // caller's triangle. A full mesh or a failed lock drops it (and says so to trace).
    void addTriangle(Triangle& triangle);

    // Pass 1: draws the triangles.
    void render(IDirect3DDevice9* device, Application* application, int pass) override;
    void translate(float dx, float dy, float dz) override;

    // Turns every vertex by angle radians about the vertical line through the centroid.
    // Normals keep the values they got when their triangle was added.
    void spin(float angle);

    int getCapacity() const { return capacity; }
    int getTriangleCount() const { return triangleCount; }
    const Vertex* getVertices() const { return vertices; }
    IDirect3DVertexBuffer9* getVertexBuffer() const { return vertexBuffer; }

protected:
    // For derived objects that rewrite vertices in place.
    Vertex* mutableVertices() { return vertices; }
    // Copies vertices [first, first + count) into the buffer in one lock; false if that failed,
    // and then the whole array is uploaded before the next draw instead.
    bool writeToBuffer(int first, int count);
    // Uploads the vertices in use if memory has changed since the last upload; false when the
    // buffer cannot be brought up to date (then it must not be drawn).
    bool bringBufferUpToDate();
    void markVerticesChanged() { uploadPending = true; }
    // Draws the first `triangles` triangles of the bound buffer through the renderer's light
    // budget: one DrawPrimitive while every light fits the device.
    void drawTriangles(IDirect3DDevice9* device, int triangles);

private:
    void computeCentroid();

    int capacity;
    int triangleCount = 0;
    Vector3 centroid{0.0f, 0.0f, 0.0f};
    bool centroidValid = false;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    Vertex* vertices;
    bool uploadPending = false;
    LightBudget* lights;
};
