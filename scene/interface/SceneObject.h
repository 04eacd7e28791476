#pragma once

class Application;
class IDirect3DDevice9;

// Everything the renderer lights or draws. Each operation does nothing here; a concrete object
// overrides those that concern it. Pass 0 of a frame is the lighting pass, pass 1 the drawing
// pass. Objects are destroyed through this interface.
class SceneObject {
public:
    SceneObject() = default;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // Renders for one pass of the frame; the application is the frame's context, never read.
    virtual void render(IDirect3DDevice9* /*device*/, Application* /*application*/, int /*pass*/) {}
    // Moves everything the object places in the world by the displacement.
    virtual void translate(float /*dx*/, float /*dy*/, float /*dz*/) {}
    virtual void reduceDetail() {}
    virtual void increaseDetail() {}

    virtual ~SceneObject() = default;
};
