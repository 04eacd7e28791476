#pragma once
// A device on a test window, with helpers that draw vertex lists and read the presented frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/d3d9/D3DX.h"
#include "platform/d3d9/Direct3DCreate9.h"
#include "tests/platform/d3d9/WindowFrameStore.h"
#include "tests/support/WindowedParameters.h"

struct TestVertex {
    float x, y, z;
    float nx, ny, nz;
};

inline HWND testWindow(std::uintptr_t id = 0x1000) {
    return reinterpret_cast<HWND>(id);
}

// Writes the vertices at the start of the buffer.
inline void fillVertexBuffer(IDirect3DVertexBuffer9* into,
                             const std::vector<TestVertex>& vertices) {
    void* data = nullptr;
    EXPECT_EQ(into->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(TestVertex));
    EXPECT_EQ(into->Unlock(), D3D_OK);
}

// A buffer of the device's holding the vertices; the caller releases it.
inline IDirect3DVertexBuffer9* makeVertexBuffer(IDirect3DDevice9* device,
                                                const std::vector<TestVertex>& vertices) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    const UINT length = UINT(vertices.size() * sizeof(TestVertex));
    EXPECT_EQ(device->CreateVertexBuffer(length, 0, D3DFVF_XYZ | D3DFVF_NORMAL, D3DPOOL_DEFAULT,
                                         &buffer, nullptr),
              D3D_OK);
    fillVertexBuffer(buffer, vertices);
    return buffer;
}

class DeviceFixture : public ::testing::Test {
protected:
    // A small back buffer the size of the window keeps pixel tests quick, also under ASan.
    void SetUp() override { createDevice(64, 64, 64, 64); }

    void TearDown() override {
        for (IDirect3DVertexBuffer9* buffer : buffers) {
            buffer->Release();
        }
        if (device != nullptr) {
            device->Release();
        }
        if (direct3D != nullptr) {
            direct3D->Release();
        }
        setWindowPresenter(nullptr);
    }

    // windows: the presenter the device shows its frames through (null: `presenter`).
    void createDevice(UINT backWidth, UINT backHeight, int windowWidth, int windowHeight,
                      WindowFrameStore* windows = nullptr) {
        WindowFrameStore& shownIn = windows != nullptr ? *windows : presenter;
        shownIn.addWindow(testWindow(), windowWidth, windowHeight);
        setWindowPresenter(&shownIn);
        direct3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(direct3D, nullptr);
        D3DPRESENT_PARAMETERS parameters = windowedParameters(backWidth, backHeight, true);
        ASSERT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, testWindow(),
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device),
                  D3D_OK);
        width = int(backWidth);
        height = int(backHeight);
    }

    // Clip-space x and y of the centre of pixel (px, py) under identity transforms.
    float ndcX(float px) const { return 2.0f * px / float(width) - 1.0f; }
    float ndcY(float py) const { return 1.0f - 2.0f * py / float(height); }
    // A vertex at pixel (px, py) and depth z, with identity transforms.
    TestVertex at(float px, float py, float z, float nx = 0, float ny = 0, float nz = 0) const {
        return {ndcX(px), ndcY(py), z, nx, ny, nz};
    }

    IDirect3DVertexBuffer9* makeBuffer(const std::vector<TestVertex>& vertices) {
        IDirect3DVertexBuffer9* buffer = makeVertexBuffer(device, vertices);
        buffers.push_back(buffer);
        return buffer;
    }

    // Clear to black, identity transforms, lighting off: vertices draw white.
    void beginFrame() {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0),
                  D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        D3DXMATRIX identity;
        for (int i = 0; i < 4; ++i) {
            identity(i, i) = 1.0f;
        }
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &identity);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
    }

    HRESULT draw(D3DPRIMITIVETYPE type, const std::vector<TestVertex>& vertices) {
        IDirect3DVertexBuffer9* buffer = makeBuffer(vertices);
        device->SetStreamSource(0, buffer, 0, sizeof(TestVertex));
        device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
        const UINT count = UINT(type == D3DPT_POINTLIST ? vertices.size() : vertices.size() / 3);
        return device->DrawPrimitive(type, 0, count);
    }

    // Ends the scene, presents and returns the window's frame.
    const std::vector<std::uint32_t>& endFrame() {
        EXPECT_EQ(device->EndScene(), D3D_OK);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        return presenter.window(testWindow()).frame;
    }

    std::uint32_t pixel(const std::vector<std::uint32_t>& frame, int x, int y) const {
        const auto& w = const_cast<WindowFrameStore&>(presenter).window(testWindow());
        return frame[std::size_t(y) * std::size_t(w.frameWidth) + std::size_t(x)];
    }

    static int countLit(const std::vector<std::uint32_t>& frame) {
        int lit = 0;
        for (std::uint32_t p : frame) {
            lit += p != 0 ? 1 : 0;
        }
        return lit;
    }

    WindowFrameStore presenter;
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::vector<IDirect3DVertexBuffer9*> buffers;
    int width = 0;
    int height = 0;
};
