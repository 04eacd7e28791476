#pragma once
// The device's front end: checks every call, keeps the pipeline's state in plain records and
// records clears and draws for the back end (backend/FrameRenderer), which draws them when the
// frame is presented or when a buffer they read is about to change.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/DeviceLink.h"
#include "platform/d3d9/IDirect3D9.h"
#include "platform/d3d9/IDirect3DDevice9.h"
#include "platform/d3d9/RefCounted.h"
#include "platform/d3d9/backend/ChangedRegion.h"
#include "platform/d3d9/backend/DrawState.h"
#include "platform/d3d9/backend/FrameRenderer.h"
#include "platform/d3d9/backend/FrameThreads.h"
#include "platform/d3d9/backend/LightRecord.h"
#include "platform/d3d9/backend/PlaneMemory.h"
#include "platform/d3d9/backend/PresentScaler.h"

namespace d3d9sw {

class SoftwareSurface;
class SoftwareVertexBuffer;

class SoftwareDevice final : public RefCounted<IDirect3DDevice9> {
public:
    // A device with a width x height back buffer that presents to window. Fails with
    // D3DERR_OUTOFVIDEOMEMORY when its memory or threads cannot be had.
    static HRESULT create(IDirect3D9* owner, HWND window, UINT width, UINT height,
                          bool autoDepthStencil, const FrameThreads& threads,
                          SoftwareDevice** device);

    // Any number of lights may be enabled at once, unless a test has held them to fewer.
    static constexpr DWORD kAnyNumberOfLights = 0xFFFFFFFFu;

    HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                               IDirect3DVertexBuffer9** ppVertexBuffer,
                               HANDLE* pSharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                      D3DMULTISAMPLE_TYPE MultiSample, DWORD MultisampleQuality,
                                      BOOL Discard, IDirect3DSurface9** ppSurface,
                                      HANDLE* pSharedHandle) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                  DWORD Stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const RGNDATA* pDirtyRegion) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
    HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) override;
    HRESULT SetLight(DWORD Index, const D3DLIGHT9* pLight) override;
    HRESULT LightEnable(DWORD Index, BOOL Enable) override;
    HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData,
                            UINT OffsetInBytes, UINT Stride) override;
    HRESULT SetFVF(DWORD FVF) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex,
                          UINT PrimitiveCount) override;

    // For tests that stand in for a device with a limit on active lights: the caps report it, and
    // enabling a light beyond it fails and leaves the light off, as such a device drops it.
    void holdActiveLightsTo(DWORD count) { maxActiveLights = count; }

    // Draws everything recorded so far into the back buffer.
    void flushPendingWork();
    // Which batch of recorded work is being gathered: it changes each time work is drawn, so a
    // buffer read by a draw of the current batch knows it must wait for it.
    std::uint64_t pendingGeneration() const { return generation; }

private:
    struct RenderStates {
        bool depthTest = false;
        D3DCULL cullMode = D3DCULL_CCW;
        bool lighting = true;
        D3DCOLOR ambient = 0;
    };

    SoftwareDevice(IDirect3D9* owner, HWND window, UINT width, UINT height,
                   const FrameThreads& threads);
    ~SoftwareDevice() override;

    ColorTarget colorTarget();
    // Where the back buffer is drawn: in the pixels the window lends when it is of the back
    // buffer's size, else in the device's own memory.
    void chooseColorTarget();
    void updateTransforms();
    void updateLights();
    HRESULT validateDraw(D3DPRIMITIVETYPE type, UINT start, UINT count,
                         std::uint32_t& vertexCount) const;
    void bindDepth(SoftwareSurface* surface);

    IDirect3D9* direct3D;
    HWND window;
    std::shared_ptr<DeviceLink> link;
    int width;
    int height;
    PlaneMemory backBuffer;
    std::unique_ptr<DirtyBand[]> backBufferBands;
    // The window's pixels the back buffer is drawn in (pixels null: in backBuffer), and the
    // serial of the last frame presented when it moved there.
    WindowPixels drawnIn{};
    std::uint64_t drawnInSince = 0;
    SoftwareSurface* autoDepth = nullptr; // made with the device, released with it
    SoftwareSurface* depth = nullptr;     // bound; the device holds a reference
    SoftwareVertexBuffer* stream = nullptr;
    UINT streamOffset = 0;
    UINT streamStride = 0;
    DWORD fvf = 0;
    bool inScene = false;

    D3DMATRIX world;
    D3DMATRIX view;
    D3DMATRIX projection;
    bool transformsChanged = true;
    DrawState derived{}; // the transforms' products, valid when !transformsChanged
    D3DMATERIAL9 material{};
    RenderStates states;

    std::unordered_map<DWORD, D3DLIGHT9> lights;
    std::vector<DWORD> enabledLights; // ascending
    DWORD maxActiveLights = kAnyNumberOfLights;
    std::vector<LightRecord> lightRecords;
    bool lightsChanged = true;
    std::uint32_t lightFirst = 0;
    std::uint32_t lightCount = 0;

    FrameRenderer renderer;
    std::uint64_t generation = 1;
    PresentScaler scaler;
    ChangedRegion changes;
};

} // namespace d3d9sw
