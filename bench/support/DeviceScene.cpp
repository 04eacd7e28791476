/*
 * Builds a fixed set of lit bodies on the software device once, then redraws them from a camera
 * that depends only on the frame number. The constructor installs the presenter, makes the device
 * and depth surface, and fills three vertex buffers per body; after that, drawing only reads those
 * buffers. No world transform is set, so the vertices must already be in world coordinates. The
 * presenter is registered by address for the whole process and has to outlive the scene.
 */
#include "bench/support/DeviceScene.h"

#include <cmath>
#include <cstring>
#include <tuple>

#include "bench/support/SyntheticScene.h"
#include "platform/d3d9/D3DX.h"
#include "platform/d3d9/Direct3DCreate9.h"
#include "platform/d3d9/SoftwareDirect3D.h"
#include "tests/support/WindowedParameters.h"

namespace synthetic {
namespace {

constexpr D3DCOLOR kAmbient = 0x00202020; // the saver's dark grey

HWND sceneWindow() {
    return reinterpret_cast<HWND>(0x5000);
}

// The caller owns the returned reference. The vertices must fit in length bytes, since the copy is
// sized by the vector and not by the buffer.
IDirect3DVertexBuffer9* buffer(IDirect3DDevice9* device, UINT length, DWORD usage,
                               const std::vector<Vertex>& vertices) {
    IDirect3DVertexBuffer9* vb = nullptr;
    device->CreateVertexBuffer(length, usage, D3DFVF_XYZ | D3DFVF_NORMAL, D3DPOOL_DEFAULT, &vb,
                               nullptr);
    void* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
    vb->Unlock();
    return vb;
}

} // namespace

DeviceScene::DeviceScene(int bodyCount, WindowPresenter& presenter, int threads) {
    setWindowPresenter(&presenter);
    direct3D =
        threads > 0 ? new d3d9sw::SoftwareDirect3D(threads) : Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p = windowedParameters(1280, 1024, true);
    direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, sceneWindow(),
                           D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->CreateDepthStencilSurface(1280, 1024, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE, &depth,
                                      nullptr);
    device->SetDepthStencilSurface(depth);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);

    for (const Body& place : makeBodies(bodyCount)) {
        Buffers body{place.x, place.y, place.z, place.r, place.g, place.b};
        // 72 bytes are one triangle: 3 vertices of 24 bytes, a position and a normal of three
        // floats each. The cube's buffer has room for 16 triangles and the trail's for 204, though
        // frame() draws 12 and 200.
        body.cube = buffer(device, 16 * 72, 0, place.cube);
        body.trail = buffer(device, 204 * 72, 0, place.trail);
        body.particles = buffer(device, 2500 * 24, D3DUSAGE_POINTS, place.particles);
        bodies.push_back(body);
    }
}

DeviceScene::~DeviceScene() {
    device->Release();
    direct3D->Release();
    depth->Release();
    for (Buffers& body : bodies) {
        body.cube->Release();
        body.trail->Release();
        body.particles->Release();
    }
    setWindowPresenter(nullptr);
}

void DeviceScene::frame(int frameCount) {
    // Must come before Clear, which needs a depth surface bound to accept D3DCLEAR_ZBUFFER.
    device->SetDepthStencilSurface(depth);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(D3DRS_AMBIENT, kAmbient);
    // A full circle takes 2 pi x 200, about 1257 frames; frame 0 puts the eye at (50, 3, 0).
    const float theta = float(frameCount) / 200.0f;
    const D3DXVECTOR3 eye(float(50.0 * std::cos(theta)), 3.0f, float(50.0 * std::sin(theta)));
    const D3DXVECTOR3 at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    device->SetTransform(D3DTS_VIEW, &view);
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 1.0f, 500.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    D3DMATERIAL9 material{};
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    device->SetMaterial(&material);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Buffers& body = bodies[i];
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_POINT;
        light.Diffuse = {body.r, body.g, body.b, 0};
        light.Ambient = light.Diffuse;
        light.Position = {body.x, body.y, body.z};
        // The light ends about 6.9 units from the body. Within that, Attenuation1 alone makes it
        // fall as 1/distance, so at 2 units half is left.
        light.Range = std::log(1000.0f);
        light.Falloff = 1.0f;
        light.Attenuation1 = 1.0f;
        device->SetLight(DWORD(i), &light);
        // Lights are not switched off again: in the first frame body i is lit by lights 0 to i, in
        // later frames by those of all bodies.
        device->LightEnable(DWORD(i), TRUE);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_AMBIENT, kAmbient);
        for (auto [vb, type, count] : {std::tuple{body.cube, D3DPT_TRIANGLELIST, 12u},
                                       std::tuple{body.trail, D3DPT_TRIANGLELIST, 200u},
                                       std::tuple{body.particles, D3DPT_POINTLIST, 2500u}}) {
            device->SetStreamSource(0, vb, 0, 24);
            device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
            device->DrawPrimitive(type, 0, count);
        }
    }
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

} // namespace synthetic
