#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/D3DX.h"
#include "render/Renderer.h"
#include "shell/diagnostics/WinClass.h"
#include "tests/render/support/CallLog.h"
#include "tests/render/support/DrawnBatch.h"
#include "tests/render/support/FakeSurface.h"
#include "tests/render/support/FakeVertexBuffer.h"
#include "tests/render/support/MockDevice.h"
#include "tests/render/support/MockDirect3D.h"

// A recording Direct3D for one test: while it lives, Direct3DCreate9 hands out its mock
// Direct3D object, whose CreateDevice hands out its mock device. Every call is logged and
// succeeds unless the test says otherwise; vertex buffers are FakeVertexBuffers with memory, and
// every draw keeps a copy of what the bound buffer held.
class DeviceRig {
public:
    DeviceRig();
    DeviceRig(const DeviceRig&) = delete;
    DeviceRig& operator=(const DeviceRig&) = delete;
    ~DeviceRig();

    // A renderer for the rig's window, started on the rig's Direct3D.
    std::unique_ptr<Renderer> makeRenderer();

    // The log from position `from` on.
    CallLog callsSince(std::size_t from) const;
    FakeVertexBuffer* bufferFor(const IDirect3DVertexBuffer9* buffer) const;

    CallLog log;
    testing::NiceMock<MockDirect3D> direct3D;
    testing::NiceMock<MockDevice> device;
    FakeSurface surface{log};
    WinClass window;

    // Direct3DCreate9 returns null while this is set.
    bool direct3DUnavailable = false;
    // CreateVertexBuffer fails the next `count` times (-1: always).
    int vertexBuffersToFail = 0;
    // What the device's caps report.
    DWORD maxActiveLights = 0xFFFFFFFFu;

    UINT sdkVersionAsked = 0;
    D3DPRESENT_PARAMETERS presentParameters{};
    HWND focusWindow = nullptr;
    std::vector<std::unique_ptr<FakeVertexBuffer>> buffers;
    std::map<DWORD, D3DLIGHT9> lights;
    std::map<DWORD, BOOL> enabledLights;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    D3DMATERIAL9 material{};
    std::vector<DrawnBatch> draws;

private:
    void installDefaults();
    IDirect3DVertexBuffer9* boundStream = nullptr;
};

// A handle no window has: the rig's window and the tests' presenters only compare it.
HWND testWindowHandle();
