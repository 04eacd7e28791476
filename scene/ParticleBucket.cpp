#include "scene/ParticleBucket.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "math/Random.h"
#include "platform/d3d9/IDirect3DDevice9.h"
#include "render/LightBudget.h"
#include "render/Renderer.h"
#include "scene/BufferLock.h"
#include "scene/Vertex.h"
#include "shell/diagnostics/Trace.h"

ParticleBucket::ParticleBucket(Renderer* renderer, int capacity)
    : activeCount(capacity), capacity(capacity),
      positions(new Vector3[static_cast<std::size_t>(capacity)]()), changedBegin(capacity),
      lights(renderer->getLightBudget()) {
    IDirect3DDevice9* device = renderer->getDevice();
    lights->reserveForDraws(static_cast<UINT>(capacity));
    const UINT length = static_cast<UINT>(capacity) * Vertex::stride;
    if (device == nullptr ||
        FAILED(device->CreateVertexBuffer(length, D3DUSAGE_POINTS, Vertex::format, D3DPOOL_DEFAULT,
                                          &vertexBuffer, nullptr))) {
        vertexBuffer = nullptr;
        trace("Could not initialize ParticleBucket vertex buffer");
    }
    next = 0;
    emitted = 0;
    activeCount = capacity;

    if (vertexBuffer == nullptr) {
        return;
    }
    // The whole buffer by its length: Direct3D reads a size of 0 as "to the end", but Wine's
    // passes it on as an empty range and warns that the box is invalid.
    BufferLock lock(vertexBuffer, 0, length);
    if (lock.data() == nullptr) {
        trace("Could not lock ParticleBucket vertex buffer");
        return;
    }
    // Every place starts at the origin with a zero normal, so the particles are lit by the
    // ambient part alone, as the trail's ribbon is.
    std::memset(lock.data(), 0, length);
}

ParticleBucket::~ParticleBucket() {
    if (vertexBuffer != nullptr) {
        vertexBuffer->Release();
    }
    delete[] positions;
}

void ParticleBucket::emit(float x, float y, float z, float spread, int count) {
    const float radius = spread / 2.0f;
    for (int i = 0; i < count; ++i) {
        float ox, oy, oz;
        do {
            ox = rand01() * spread - spread / 2.0f;
            oy = rand01() * spread - spread / 2.0f;
            oz = rand01() * spread - spread / 2.0f;
        } while (std::sqrt(ox * ox + oy * oy + oz * oz) > radius);

        positions[next] = Vector3{x + ox, y + oy, z + oz};
        changedBegin = std::min(changedBegin, next);
        changedEnd = std::max(changedEnd, next + 1);

        ++next;
        if (emitted < capacity) {
            ++emitted;
        }
        if (next >= std::min(capacity, activeCount)) {
            next = 0;
        }
    }
    // Uploaded now, between frames, rather than at the draw: a lock in the middle of a frame
    // can make the device finish the draws recorded before it. If the lock fails, the draw
    // tries again.
    if (vertexBuffer != nullptr) {
        uploadChangedPlaces();
    }
}

bool ParticleBucket::uploadChangedPlaces() {
    if (changedBegin >= changedEnd) {
        return true;
    }
    const int count = changedEnd - changedBegin;
    BufferLock lock(vertexBuffer, static_cast<UINT>(changedBegin) * Vertex::stride,
                    static_cast<UINT>(count) * Vertex::stride);
    if (lock.data() == nullptr) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        std::memcpy(lock.data() + static_cast<std::size_t>(i) * Vertex::stride,
                    &positions[changedBegin + i], sizeof(Vector3));
    }
    changedBegin = capacity;
    changedEnd = 0;
    return true;
}

void ParticleBucket::render(IDirect3DDevice9* device, Application* /*application*/, int pass) {
    if (pass == 0) {
        return;
    }
    const int drawn = std::min(emitted, activeCount);
    if (drawn <= 0 || vertexBuffer == nullptr || !uploadChangedPlaces()) {
        return;
    }
    device->SetStreamSource(0, vertexBuffer, 0, Vertex::stride);
    device->SetFVF(Vertex::format);
    lights->draw(device, D3DPT_POINTLIST, static_cast<UINT>(drawn),
                 LightBudget::Positions{positions, sizeof(Vector3)});
}

void ParticleBucket::reduceDetail() {
    if (activeCount >= detailStep) {
        activeCount -= detailStep;
    }
}

void ParticleBucket::increaseDetail() {
    activeCount += detailStep;
    if (activeCount > emitted) {
        activeCount = emitted;
    }
}
