#pragma once

#include "platform/d3d9/IDirect3D9.h"
#include "render/LightBudget.h"

class Application;
class SceneObject;
class WinClass;

// Everything Direct3D for the saver window: the Direct3D object, the device, the depth surface
// and the table of scene objects it draws. One frame per tick: depth surface, clear, begin,
// ambient light, camera and material, every occupied slot in pass 0 then pass 1, end, present.
// Objects handed to addObject are owned from then on and destroyed with the renderer.
class Renderer {
public:
    static constexpr int slotCapacity = 100;
    // The dark grey ambient light, 32 of 255 in red, green and blue. Every point light sets the
    // same level again when it sets itself up.
    static constexpr DWORD ambientLevel = 0x00202020;

    // Starts Direct3D for the window; on failure the user has seen why, and isReady is false.
    explicit Renderer(WinClass* window);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    bool isReady() const { return ready; }
    IDirect3DDevice9* getDevice() const { return device; }
    // Which lights are on for each draw, held to what the device allows; scene objects that
    // light or draw take it when they are built.
    LightBudget* getLightBudget() { return &lightBudget; }

    // Takes the object into the next free slot; once all slots are taken it is ignored (and
    // stays the caller's).
    void addObject(SceneObject* object);

    // Draws one frame. The context is handed to every object's render without being read.
    void drawFrame(Application* context);

    // Passes the request to the object in every occupied slot, in slot order.
    void reduceDetail();
    void increaseDetail();

    int getSlotCount() const { return slotCount; }
    int getFrameCount() const { return frameCount; }

private:
    bool initDirect3D(WinClass* window);
    void beginFrame();
    void renderObjects(Application* context);

    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
    SceneObject** slots = nullptr;
    int slotCount = 0;
    int frameCount = 0;
    bool ready = false;
    IDirect3DSurface9* depthSurface = nullptr;
    LightBudget lightBudget;
};
