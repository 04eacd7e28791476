/*
 * Lets callers obtain a rendering device through one abstract call, which reports success by its
 * HRESULT and delivers the device through its last parameter.
 */
#pragma once

#include "platform/d3d9/IDirect3DDevice9.h"

// The Direct3D object: creates devices for windows.
class IDirect3D9 : public IUnknown {
public:
    virtual HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow,
                                 DWORD BehaviorFlags,
                                 D3DPRESENT_PARAMETERS* pPresentationParameters,
                                 IDirect3DDevice9** ppReturnedDeviceInterface) = 0;
};
