#pragma once
// A vertex buffer in the device's memory, zeroed when created.

#include <cstdint>
#include <memory>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/DeviceLink.h"
#include "platform/d3d9/IDirect3DVertexBuffer9.h"
#include "platform/d3d9/RefCounted.h"

namespace d3d9sw {

class SoftwareVertexBuffer final : public RefCounted<IDirect3DVertexBuffer9> {
public:
    // Null when out of memory.
    static SoftwareVertexBuffer* create(std::shared_ptr<DeviceLink> link, UINT length);

    // A range inside the buffer (size 0: up to its end); a second Lock before Unlock fails.
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;

    bool belongsTo(const DeviceLink* device) const { return link.get() == device; }
    bool isLocked() const { return locked; }
    const std::uint8_t* data() const { return bytes.get(); }
    UINT length() const { return size; }
    // A draw of the device's current batch of recorded work reads this buffer.
    void markPendingRead(std::uint64_t generation) { pendingReadGeneration = generation; }

private:
    void lastReleased() override;
    SoftwareVertexBuffer(std::shared_ptr<DeviceLink> link, std::unique_ptr<std::uint8_t[]> bytes,
                         UINT length);
    ~SoftwareVertexBuffer() override = default;
    void flushDevice();

    std::shared_ptr<DeviceLink> link;
    std::unique_ptr<std::uint8_t[]> bytes;
    UINT size;
    bool locked = false;
    std::uint64_t pendingReadGeneration = 0;
};

} // namespace d3d9sw
