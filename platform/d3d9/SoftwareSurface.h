#pragma once
// A 16-bit depth surface. Its plane covers at least the back buffer of its device, whatever
// size it was asked for, so nothing beyond its nominal size escapes the depth test (README.md).

#include <cstdint>
#include <memory>

#include "platform/d3d9/DeviceLink.h"
#include "platform/d3d9/IDirect3DSurface9.h"
#include "platform/d3d9/RefCounted.h"
#include "platform/d3d9/backend/PlaneMemory.h"
#include "platform/d3d9/backend/RenderTargets.h"

namespace d3d9sw {

class SoftwareSurface final : public RefCounted<IDirect3DSurface9> {
public:
    // width x height as asked; the plane is at least coverWidth x coverHeight. Null when out of
    // memory.
    static SoftwareSurface* create(std::shared_ptr<DeviceLink> link, UINT width, UINT height,
                                   UINT coverWidth, UINT coverHeight);

    bool belongsTo(const DeviceLink* device) const { return link.get() == device; }
    DepthTarget depthTarget() { return {plane.as<std::uint16_t>(), int(planeWidth), bands.get()}; }
    UINT width() const { return nominalWidth; }
    UINT height() const { return nominalHeight; }

private:
    void lastReleased() override;
    SoftwareSurface(std::shared_ptr<DeviceLink> link, UINT width, UINT height, PlaneMemory plane,
                    UINT planeWidth, std::unique_ptr<DirtyBand[]> bands);
    ~SoftwareSurface() override = default;

    std::shared_ptr<DeviceLink> link;
    UINT nominalWidth;
    UINT nominalHeight;
    PlaneMemory plane;
    UINT planeWidth;
    std::unique_ptr<DirtyBand[]> bands;
};

} // namespace d3d9sw
