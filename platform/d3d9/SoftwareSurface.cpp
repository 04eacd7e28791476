/*
 * Allocates a 16-bit depth plane with its band records, and has the device draw its recorded work
 * before the last reference goes. The plane takes the larger of the asked and covering size on
 * each axis, while the nominal size stays as asked. Any failed allocation yields null, and the
 * owners already made free their memory.
 */
#include "platform/d3d9/SoftwareSurface.h"

#include <algorithm>
#include <new>

#include "platform/d3d9/SoftwareDevice.h"

namespace d3d9sw {

SoftwareSurface* SoftwareSurface::create(std::shared_ptr<DeviceLink> link, UINT width, UINT height,
                                         UINT coverWidth, UINT coverHeight) {
    const UINT planeWidth = std::max(width, coverWidth);
    const UINT planeHeight = std::max(height, coverHeight);
    // Widened before multiplying, so the product is not cut to 32 bits.
    const std::size_t values = std::size_t(planeWidth) * planeHeight;
    PlaneMemory plane = PlaneMemory::allocate(values * sizeof(std::uint16_t));
    if (!plane) {
        return nullptr;
    }
    // The extra entry covers a partial last band: 600 rows give 37 + 1 = 38.
    std::unique_ptr<DirtyBand[]> bands(new (std::nothrow)
                                           DirtyBand[(planeHeight >> kBandShift) + 1]);
    if (!bands) {
        return nullptr;
    }
    // Starts at the farthest depth.
    std::fill(plane.as<std::uint16_t>(), plane.as<std::uint16_t>() + values, std::uint16_t(0xffff));
    return new (std::nothrow) SoftwareSurface(std::move(link), width, height, std::move(plane),
                                              planeWidth, std::move(bands));
}

SoftwareSurface::SoftwareSurface(std::shared_ptr<DeviceLink> deviceLink, UINT width, UINT height,
                                 PlaneMemory depthPlane, UINT depthWidth,
                                 std::unique_ptr<DirtyBand[]> depthBands)
    : link(std::move(deviceLink)), nominalWidth(width), nominalHeight(height),
      plane(std::move(depthPlane)), planeWidth(depthWidth), bands(std::move(depthBands)) {}

void SoftwareSurface::lastReleased() {
    // Draws recorded earlier may still test against this plane.
    if (link->device != nullptr) {
        link->device->flushPendingWork();
    }
}

} // namespace d3d9sw
