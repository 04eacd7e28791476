#pragma once
// The synthetic scene drawn with the software device's own calls, in the order the system makes
// them: per body a light, a cube of 12 triangles, a trail of 200 and 2500 particles, with the
// camera on its circle. The frame benchmark times it; the yardstick's picture check counts its
// lit pixels against llvmpipe's.

#include <vector>

#include "platform/d3d9/IDirect3D9.h"
#include "platform/frame/WindowPresenter.h"

namespace synthetic {

class DeviceScene {
public:
    // Installs presenter, which says the window's size, and makes a 1280 x 1024 device on it;
    // threads 0: the device's default pool.
    DeviceScene(int bodyCount, WindowPresenter& presenter, int threads);
    ~DeviceScene();
    DeviceScene(const DeviceScene&) = delete;
    DeviceScene& operator=(const DeviceScene&) = delete;

    // Draws and presents frame frameCount (the camera's place on its circle).
    void frame(int frameCount);

private:
    struct Buffers {
        float x, y, z;
        float r, g, b;
        IDirect3DVertexBuffer9* cube = nullptr;
        IDirect3DVertexBuffer9* trail = nullptr;
        IDirect3DVertexBuffer9* particles = nullptr;
    };

    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DSurface9* depth = nullptr;
    std::vector<Buffers> bodies;
};

} // namespace synthetic
