#pragma once

#include "platform/d3d9/D3D9Types.h"
#include "scene/interface/SceneObject.h"

class LightBudget;

// The index the next PointLight will take: one counter for the whole process, starting at 0,
// never reset, so no two lights ever share an index.
extern int nextLightIndex;

// One Direct3D point light in a colour, falling off as 1/distance up to ln(reach). It is set up
// and enabled in every lighting pass, with the position it has been moved to. Given the
// renderer's light budget, it is enabled through that, which on a device with fewer active
// lights than lights turns it on only for the draws it can reach.
class PointLight : public SceneObject {
public:
    PointLight(float reach, float x, float y, float z, float red, float green, float blue,
               LightBudget* budget = nullptr);

    // Pass 0: sets and enables the light, switches lighting on and sets the ambient level.
    void render(IDirect3DDevice9* device, Application* application, int pass) override;
    void translate(float dx, float dy, float dz) override;

    const D3DLIGHT9& getLight() const { return light; }
    int getLightIndex() const { return lightIndex; }

private:
    D3DLIGHT9 light;
    int lightIndex;
    LightBudget* budget;
    int budgetPlace = 0;
};
