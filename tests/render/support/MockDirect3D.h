#pragma once

#include <gmock/gmock.h>

#include "platform/d3d9/IDirect3D9.h"

class MockDirect3D : public IDirect3D9 {
public:
    MOCK_METHOD(ULONG, AddRef, (), (override));
    MOCK_METHOD(ULONG, Release, (), (override));
    MOCK_METHOD(HRESULT, CreateDevice,
                (UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice9**),
                (override));
};
