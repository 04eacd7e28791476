/*
 * Turns a frame count into the camera's eye point, hands Direct3D the view and projection built
 * from it, and sets the material.
 */
#include "render/CameraAndMaterial.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double framesPerRadian = 200.0;
constexpr double orbitRadius = 50.0;
constexpr float eyeHeight = 3.0f;
constexpr float fieldOfView = std::numbers::pi_v<float> / 4.0f;
constexpr float aspectRatio = 1.0f;
constexpr float nearPlane = 1.0f;
constexpr float farPlane = 500.0f;
} // namespace

D3DXVECTOR3 cameraEye(int frameCount) {
    // Frame 0 puts the eye at (50, 3, 0); frame 100 gives 0.5 radians, about (43.9, 3, 24.0).
    const float angle = static_cast<float>(static_cast<double>(frameCount) / framesPerRadian);
    const double radians = angle;
    return D3DXVECTOR3(static_cast<float>(orbitRadius * std::cos(radians)), eyeHeight,
                       static_cast<float>(orbitRadius * std::sin(radians)));
}

void setCamera(IDirect3DDevice9* device, int frameCount) {
    const D3DXVECTOR3 eye = cameraEye(frameCount);
    const D3DXVECTOR3 lookAt(0.0f, 0.0f, 0.0f);
    // The eye stays 50 units from the y axis, so the line of sight is never parallel to up, which
    // would leave the view matrix undefined.
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);

    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &lookAt, &up);
    device->SetTransform(D3DTS_VIEW, &view);

    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, fieldOfView, aspectRatio, nearPlane, farPlane);
    device->SetTransform(D3DTS_PROJECTION, &projection);
}

void setMaterial(IDirect3DDevice9* device) {
    D3DMATERIAL9 material{};
    material.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    device->SetMaterial(&material);
}
