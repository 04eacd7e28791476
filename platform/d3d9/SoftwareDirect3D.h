#pragma once
// The Direct3D object of the software device: makes devices for windows that the installed
// WindowPresenter knows.

#include "platform/d3d9/IDirect3D9.h"
#include "platform/d3d9/RefCounted.h"
#include "platform/d3d9/SoftwareDevice.h"

namespace d3d9sw {

class SoftwareDirect3D final : public RefCounted<IDirect3D9> {
public:
    // participants: threads a device draws every frame with, the caller's included; 0 for up to
    // as many as this machine gives the process, each frame taking only those it needs.
    // maxActiveLights: what its devices allow (any number, unless a test holds them to fewer).
    explicit SoftwareDirect3D(int participants = 0,
                              DWORD maxActiveLights = SoftwareDevice::kAnyNumberOfLights);

    // Fails with D3DERR_NOTAVAILABLE when no presenter is installed and D3DERR_INVALIDCALL when
    // the presenter does not know the window or a parameter is not one this device supports.
    HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow,
                         DWORD BehaviorFlags, D3DPRESENT_PARAMETERS* pPresentationParameters,
                         IDirect3DDevice9** ppReturnedDeviceInterface) override;

private:
    ~SoftwareDirect3D() override = default;

    int participants;
    bool asNeeded;
    DWORD maxActiveLights;
};

} // namespace d3d9sw
