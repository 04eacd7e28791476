/*
 * Turns a device request into a software device: the caller's parameters are checked, missing
 * sizes are taken from the window, and the device is built with the thread settings and light
 * limit stored here. Checks run before anything is created, and the caller's structure is written
 * only after creation succeeds, so a failed call leaves it as it was.
 */
#include "platform/d3d9/SoftwareDirect3D.h"

#include <algorithm>

#include "platform/d3d9/SoftwareDevice.h"
#include "platform/d3d9/backend/WorkerPool.h"
#include "platform/frame/WindowPresenter.h"

namespace d3d9sw {
namespace {

// Parameters this device can honour; the missing back buffer sizes and count are filled in the
// way the platform does for a windowed device.
bool acceptParameters(D3DPRESENT_PARAMETERS& p) {
    // D3DFMT_UNKNOWN is accepted too; CreateDevice reports it back as X8R8G8B8.
    const bool format =
        p.BackBufferFormat == D3DFMT_X8R8G8B8 || p.BackBufferFormat == D3DFMT_UNKNOWN;
    // The range test relies on the swap effects being consecutive, DISCARD 1 to COPY 3, so an
    // unset 0 is refused.
    const bool swap = p.SwapEffect >= D3DSWAPEFFECT_DISCARD && p.SwapEffect <= D3DSWAPEFFECT_COPY;
    // The depth format counts only when an automatic depth surface is asked for.
    const bool depth = !p.EnableAutoDepthStencil || p.AutoDepthStencilFormat == D3DFMT_D16;
    return format && swap && depth && p.MultiSampleType == D3DMULTISAMPLE_NONE &&
           p.BackBufferCount <= 3;
}

} // namespace

SoftwareDirect3D::SoftwareDirect3D(int threads, DWORD activeLights)
    : participants(threads > 0 ? threads : WorkerPool::defaultParticipants()),
      asNeeded(threads <= 0), maxActiveLights(activeLights) {}

HRESULT SoftwareDirect3D::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow,
                                       DWORD BehaviorFlags,
                                       D3DPRESENT_PARAMETERS* pPresentationParameters,
                                       IDirect3DDevice9** ppReturnedDeviceInterface) {
    (void)BehaviorFlags;
    // Tested first because the next step writes through it; every later failure then leaves the
    // caller a null device.
    if (ppReturnedDeviceInterface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppReturnedDeviceInterface = nullptr;
    if (pPresentationParameters == nullptr || Adapter != D3DADAPTER_DEFAULT ||
        (DeviceType != D3DDEVTYPE_HAL && DeviceType != D3DDEVTYPE_REF)) {
        return D3DERR_INVALIDCALL;
    }
    D3DPRESENT_PARAMETERS& p = *pPresentationParameters;
    const HWND window = p.hDeviceWindow != nullptr ? p.hDeviceWindow : hFocusWindow;
    WindowPresenter* presenter = windowPresenter();
    if (presenter == nullptr) {
        return D3DERR_NOTAVAILABLE;
    }
    int clientWidth = 0;
    int clientHeight = 0;
    if (window == nullptr || !presenter->clientSize(window, clientWidth, clientHeight) ||
        !acceptParameters(p)) {
        return D3DERR_INVALIDCALL;
    }
    // Each axis is decided alone: 640 x 0 in an 800 x 600 client area gives 640 x 600.
    const UINT width = p.BackBufferWidth != 0 ? p.BackBufferWidth : UINT(std::max(clientWidth, 0));
    const UINT height =
        p.BackBufferHeight != 0 ? p.BackBufferHeight : UINT(std::max(clientHeight, 0));
    SoftwareDevice* device = nullptr;
    const HRESULT made =
        SoftwareDevice::create(this, window, width, height, p.EnableAutoDepthStencil != FALSE,
                               FrameThreads(participants, asNeeded), &device);
    if (FAILED(made)) {
        return made;
    }
    // Set before the caller receives the device, so no draw can precede the limit.
    device->holdActiveLightsTo(maxActiveLights);
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = p.BackBufferCount == 0 ? 1 : p.BackBufferCount;
    *ppReturnedDeviceInterface = device;
    return D3D_OK;
}

} // namespace d3d9sw
