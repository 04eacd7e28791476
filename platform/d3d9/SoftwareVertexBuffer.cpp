#include "platform/d3d9/SoftwareVertexBuffer.h"

#include <new>

#include "platform/d3d9/SoftwareDevice.h"

namespace d3d9sw {

SoftwareVertexBuffer* SoftwareVertexBuffer::create(std::shared_ptr<DeviceLink> link, UINT length) {
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[length]());
    if (!bytes) {
        return nullptr;
    }
    return new (std::nothrow) SoftwareVertexBuffer(std::move(link), std::move(bytes), length);
}

SoftwareVertexBuffer::SoftwareVertexBuffer(std::shared_ptr<DeviceLink> deviceLink,
                                           std::unique_ptr<std::uint8_t[]> memory, UINT length)
    : link(std::move(deviceLink)), bytes(std::move(memory)), size(length) {}

// Draws are recorded and drawn later: recorded draws that read this buffer must be drawn before
// its contents change or go. Buffers no pending draw reads are written at once.
void SoftwareVertexBuffer::flushDevice() {
    if (link->device != nullptr && pendingReadGeneration == link->device->pendingGeneration()) {
        link->device->flushPendingWork();
    }
}

void SoftwareVertexBuffer::lastReleased() {
    flushDevice();
}

HRESULT SoftwareVertexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData,
                                   DWORD Flags) {
    (void)Flags;
    if (ppbData == nullptr || locked || OffsetToLock >= size ||
        std::uint64_t(OffsetToLock) + SizeToLock > size) {
        return D3DERR_INVALIDCALL;
    }
    flushDevice();
    locked = true;
    *ppbData = bytes.get() + OffsetToLock;
    return D3D_OK;
}

HRESULT SoftwareVertexBuffer::Unlock() {
    if (!locked) {
        return D3DERR_INVALIDCALL;
    }
    locked = false;
    return D3D_OK;
}

} // namespace d3d9sw
