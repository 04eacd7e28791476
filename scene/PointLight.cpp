/*
 * Describes one point light to Direct3D and turns it on in pass 0. The constructor fills in the
 * description and takes an index and, given a budget, a place there. Translating changes only the
 * position held here, so a move reaches the device at the next pass 0.
 */
#include "scene/PointLight.h"

#include <cmath>
#include <cstring>

#include "platform/d3d9/IDirect3DDevice9.h"
#include "render/LightBudget.h"
#include "render/Renderer.h"

int nextLightIndex = 0;

PointLight::PointLight(float reach, float x, float y, float z, float red, float green, float blue,
                       LightBudget* lightBudget)
    : budget(lightBudget) {
    std::memset(&light, 0, sizeof light);
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = D3DCOLORVALUE{red, green, blue, 0.0f};
    light.Ambient = D3DCOLORVALUE{red, green, blue, 0.0f};
    light.Position = D3DVECTOR{x, y, z};
    // A reach of 100 gives a range of about 4.6; reach must be above 1 for the range to be
    // positive.
    light.Range = static_cast<float>(std::log(static_cast<double>(reach)));
    light.Falloff = 1.0f;
    // The strength is 1 / (0 + 1 * d + 0 * d * d): half at distance 2, a quarter at 4.
    light.Attenuation0 = 0.0f;
    light.Attenuation1 = 1.0f;
    light.Attenuation2 = 0.0f;

    lightIndex = nextLightIndex;
    ++nextLightIndex;
    if (budget != nullptr) {
        budgetPlace = budget->addLight();
    }
}

void PointLight::render(IDirect3DDevice9* device, Application* /*application*/, int pass) {
    if (pass != 0) {
        return;
    }
    const DWORD index = static_cast<DWORD>(lightIndex);
    if (budget != nullptr) {
        budget->setUp(device, budgetPlace, index, light);
    } else {
        device->SetLight(index, &light);
        device->LightEnable(index, TRUE);
    }
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, Renderer::ambientLevel);
}

void PointLight::translate(float dx, float dy, float dz) {
    light.Position.x += dx;
    light.Position.y += dy;
    light.Position.z += dz;
}
