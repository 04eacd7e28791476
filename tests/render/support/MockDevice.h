/*
 * Turns each device method the renderer and its objects can call into a gMock method, so behaviour
 * is supplied from outside and none lives in the class.
 */
#pragma once

#include <gmock/gmock.h>

#include "platform/d3d9/IDirect3DDevice9.h"

// The device as a mock: a DeviceRig gives every call a default that logs it and succeeds;
// tests override single calls to fail or to look at their arguments.
class MockDevice : public IDirect3DDevice9 {
public:
    // DeviceRig sets no default for this one, so gMock's built-in default applies: it returns 0
    // and nothing is logged.
    MOCK_METHOD(ULONG, AddRef, (), (override));
    MOCK_METHOD(ULONG, Release, (), (override));
    MOCK_METHOD(HRESULT, GetDeviceCaps, (D3DCAPS9*), (override));
    // Results come back through the pointer argument. An override that reports success must also
    // fill it, because replacing the rig's default drops its assignment along with its logging.
    MOCK_METHOD(HRESULT, CreateVertexBuffer,
                (UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9**, HANDLE*), (override));
    MOCK_METHOD(HRESULT, CreateDepthStencilSurface,
                (UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL, IDirect3DSurface9**,
                 HANDLE*),
                (override));
    MOCK_METHOD(HRESULT, SetDepthStencilSurface, (IDirect3DSurface9*), (override));
    MOCK_METHOD(HRESULT, SetRenderState, (D3DRENDERSTATETYPE, DWORD), (override));
    MOCK_METHOD(HRESULT, Clear, (DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD), (override));
    MOCK_METHOD(HRESULT, BeginScene, (), (override));
    MOCK_METHOD(HRESULT, EndScene, (), (override));
    MOCK_METHOD(HRESULT, Present, (const RECT*, const RECT*, HWND, const RGNDATA*), (override));
    // The matrix is passed by pointer, so an override that needs it after the call has to copy it.
    MOCK_METHOD(HRESULT, SetTransform, (D3DTRANSFORMSTATETYPE, const D3DMATRIX*), (override));
    MOCK_METHOD(HRESULT, SetMaterial, (const D3DMATERIAL9*), (override));
    MOCK_METHOD(HRESULT, SetLight, (DWORD, const D3DLIGHT9*), (override));
    MOCK_METHOD(HRESULT, LightEnable, (DWORD, BOOL), (override));
    MOCK_METHOD(HRESULT, SetStreamSource, (UINT, IDirect3DVertexBuffer9*, UINT, UINT), (override));
    MOCK_METHOD(HRESULT, SetFVF, (DWORD), (override));
    MOCK_METHOD(HRESULT, DrawPrimitive, (D3DPRIMITIVETYPE, UINT, UINT), (override));
};
