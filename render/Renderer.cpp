/*
 * Brings up Direct3D, owns the scene objects and draws them frame by frame. The constructor runs
 * initDirect3D once, and its result decides whether drawFrame does anything. A setup step that
 * fails returns at once and leaves the pointers of later steps null, which the destructor and the
 * table's methods check for. In a frame, beginFrame opens the scene and renderObjects closes and
 * presents it. The object table fills from slot 0 up but is walked over its full capacity, with
 * null marking an empty slot.
 */
#include "render/Renderer.h"

#include <cstdint>

#include "platform/d3d9/Direct3DCreate9.h"
#include "render/CameraAndMaterial.h"
#include "scene/interface/SceneObject.h"
#include "shell/diagnostics/ShowError.h"
#include "shell/diagnostics/Trace.h"
#include "shell/diagnostics/WinClass.h"

namespace {
constexpr UINT backBufferWidth = 1280;
constexpr UINT backBufferHeight = 1024;

D3DPRESENT_PARAMETERS presentationParameters() {
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = backBufferWidth;
    parameters.BackBufferHeight = backBufferHeight;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    // Direct3D 9 takes 0 here to mean one back buffer.
    parameters.BackBufferCount = 0;
    parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    parameters.MultiSampleQuality = 0;
    parameters.SwapEffect = D3DSWAPEFFECT_FLIP;
    parameters.hDeviceWindow = nullptr; // the focus window is used
    parameters.Windowed = TRUE;
    // The device makes a depth surface of its own, which initDirect3D then replaces with
    // depthSurface.
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    parameters.Flags = 0;
    parameters.FullScreen_RefreshRateInHz = 0;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    return parameters;
}
} // namespace

Renderer::Renderer(WinClass* window) {
    ready = initDirect3D(window);
    if (ready) {
        trace("Done initing Direct3D");
    } else {
        showError("blah diggity");
    }
}

Renderer::~Renderer() {
    if (device != nullptr) {
        device->Release();
    }
    if (direct3D != nullptr) {
        direct3D->Release();
    }
    if (depthSurface != nullptr) {
        depthSurface->Release();
    }
    if (slots != nullptr) {
        // Slots never filled are still null, and deleting null does nothing.
        for (int i = 0; i < slotCapacity; ++i) {
            delete slots[i];
        }
        delete[] slots;
    }
}

bool Renderer::initDirect3D(WinClass* window) {
    direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (direct3D == nullptr) {
        showError("Error starting Direct3D");
        return false;
    }
    frameCount = 0;

    D3DPRESENT_PARAMETERS parameters = presentationParameters();
    if (FAILED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window->getHwnd(),
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device))) {
        device = nullptr;
        showError("could not create device");
        return false;
    }
    // A device whose caps cannot be read is taken to enable every light it is given.
    D3DCAPS9 caps{};
    if (SUCCEEDED(device->GetDeviceCaps(&caps))) {
        lightBudget.allow(caps.MaxActiveLights);
    }
    device->SetRenderState(D3DRS_LIGHTING, TRUE);

    // The trailing parentheses set every slot to null, which the loops over the whole table rely
    // on.
    slots = new SceneObject*[slotCapacity]();
    slotCount = 0;

    // The depth surface covers the whole back buffer: a real device turns off depth testing and
    // skips the clear when the depth surface is smaller than the render target.
    if (FAILED(device->CreateDepthStencilSurface(backBufferWidth, backBufferHeight, D3DFMT_D16,
                                                 D3DMULTISAMPLE_NONE, 0, TRUE, &depthSurface,
                                                 nullptr))) {
        depthSurface = nullptr;
        showError("could not create depth stencil");
        return false;
    }
    // The device takes its own reference to the surface; the one held here is released in the
    // destructor.
    if (FAILED(device->SetDepthStencilSurface(depthSurface))) {
        showError("could not set depth stencil");
        return false;
    }
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    return true;
}

void Renderer::addObject(SceneObject* object) {
    // Without a table, because setup failed before making it, the object is not taken either and
    // stays the caller's. If only the depth surface failed, the table exists and objects are still
    // taken.
    if (slots == nullptr || slotCount >= slotCapacity) {
        return;
    }
    slots[slotCount] = object;
    ++slotCount;
}

void Renderer::drawFrame(Application* context) {
    // A renderer that did not come up draws nothing (and may have no device to draw with).
    if (!ready) {
        return;
    }
    beginFrame();
    device->SetRenderState(D3DRS_AMBIENT, ambientLevel);
    setCamera(device, frameCount);
    setMaterial(device);
    renderObjects(context);
}

void Renderer::beginFrame() {
    device->SetDepthStencilSurface(depthSurface);
    // Depth 1.0 is the far plane, so whatever is drawn first at a pixel passes the depth test.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
    device->BeginScene();
}

// Must follow beginFrame, whose scene it ends. The count goes up after the camera is set: the
// first frame's camera uses 0, while objects drawn in it would read 1.
void Renderer::renderObjects(Application* context) {
    // The count wraps instead of overflowing after 2^31 frames; the camera then jumps once.
    frameCount = static_cast<int>(static_cast<std::uint32_t>(frameCount) + 1u);
    for (int i = 0; i < slotCapacity; ++i) {
        if (slots[i] != nullptr) {
            // Both passes of one object run before the next object's pass 0, so slot order decides
            // what is already drawn when a pass 1 runs.
            slots[i]->render(device, context, 0);
            slots[i]->render(device, context, 1);
        }
    }
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

void Renderer::reduceDetail() {
    // Tests the table rather than ready, so requests still reach the objects when only the depth
    // surface failed.
    if (slots == nullptr) {
        return;
    }
    for (int i = 0; i < slotCapacity; ++i) {
        if (slots[i] != nullptr) {
            slots[i]->reduceDetail();
        }
    }
}

void Renderer::increaseDetail() {
    if (slots == nullptr) {
        return;
    }
    for (int i = 0; i < slotCapacity; ++i) {
        if (slots[i] != nullptr) {
            slots[i]->increaseDetail();
        }
    }
}
