#pragma once
// What a resource knows of the device that made it. Resources may outlive the device (the
// system releases its device before its buffers), so they hold this link, not the device: the
// device clears it when it goes.

namespace d3d9sw {

class SoftwareDevice;

struct DeviceLink {
    SoftwareDevice* device = nullptr;
};

} // namespace d3d9sw
