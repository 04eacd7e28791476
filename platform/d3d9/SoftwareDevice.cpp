/*
 * Turns pipeline calls into checked state and a list of clear and draw commands, then has the
 * renderer draw that list into the back buffer. State setters store values and raise flags;
 * DrawPrimitive brings transforms and lights up to date and copies them into its command, so later
 * state changes leave recorded work alone. Vertex data is not copied: a command points into the
 * buffer, which is marked with the current generation. flushPendingWork draws the list and starts
 * a new generation. Present flushes, picks the target again, scales if needed and hands the frame
 * to the window.
 */
#include "platform/d3d9/SoftwareDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/d3d9/SoftwareSurface.h"
#include "platform/d3d9/SoftwareVertexBuffer.h"
#include "platform/d3d9/backend/MatrixMath.h"
#include "platform/d3d9/backend/Quantize.h"
#include "platform/frame/WindowPresenter.h"

namespace d3d9sw {
namespace {

// Past this many recorded commands the device draws them without waiting for Present.
constexpr std::size_t kMaxPendingCommands = 8192;
// Limits each side, so the largest back buffer is 16384 * 16384 * 4 = 2^30 bytes and both sides
// fit an int.
constexpr UINT kLargestSurface = 16384;

// Bytes in one vertex: three floats for a position, three more for a normal. Zero means the format
// cannot be drawn, and since FVF 0 also gives zero, callers that accept "no format" test for it
// separately.
UINT vertexSize(DWORD fvf) {
    switch (fvf) {
    case D3DFVF_XYZ:
        return 12;
    case D3DFVF_XYZ | D3DFVF_NORMAL:
        return 24;
    default:
        return 0;
    }
}

// The top byte, alpha, is dropped. For example 0x00ff8000 gives 1.0, 128 / 255 = 0.502 and 0.
void toFloats(D3DCOLOR color, float out[3]) {
    out[0] = float((color >> 16) & 0xff) / 255.0f;
    out[1] = float((color >> 8) & 0xff) / 255.0f;
    out[2] = float(color & 0xff) / 255.0f;
}

void copyRgb(const D3DCOLORVALUE& color, float out[3]) {
    out[0] = color.r;
    out[1] = color.g;
    out[2] = color.b;
}

bool isNonNegative(float value) {
    return value >= 0.0f;
} // false for NaN

// Point lights are the only kind this device draws.
bool isValidLight(const D3DLIGHT9& light) {
    // Written as >= tests so that NaN is refused too. One attenuation factor must be positive,
    // because the falloff 1 / (a0 + a1*d + a2*d*d) has no finite value when all three are zero.
    return light.Type == D3DLIGHT_POINT && isNonNegative(light.Range) &&
           isNonNegative(light.Attenuation0) && isNonNegative(light.Attenuation1) &&
           isNonNegative(light.Attenuation2) &&
           light.Attenuation0 + light.Attenuation1 + light.Attenuation2 > 0.0f;
}

// Multiplies the position as a row vector, so the translation comes from row 3: an identity view
// with m[3][2] = 5 takes a light at (1, 2, 3) to (1, 2, 8). The range is stored squared so that it
// can be compared with a squared distance, without a square root.
LightRecord toViewSpace(const D3DLIGHT9& light, const D3DMATRIX& view) {
    LightRecord record{};
    const auto& m = view.m;
    const D3DVECTOR& p = light.Position;
    record.x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
    record.y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
    record.z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
    record.rangeSquared = light.Range * light.Range;
    record.attenuation0 = light.Attenuation0;
    record.attenuation1 = light.Attenuation1;
    record.attenuation2 = light.Attenuation2;
    copyRgb(light.Diffuse, record.diffuse);
    copyRgb(light.Ambient, record.ambient);
    return record;
}

// Null when the object is of another implementation or belongs to another device, since its memory
// could not be used here. No reference is added; a caller that keeps the result must add one.
template <class Resource> Resource* ownResource(IUnknown* object, const DeviceLink* link) {
    auto* resource = dynamic_cast<Resource*>(object);
    return resource != nullptr && resource->belongsTo(link) ? resource : nullptr;
}

} // namespace

HRESULT SoftwareDevice::create(IDirect3D9* owner, HWND window, UINT width, UINT height,
                               bool autoDepthStencil, const FrameThreads& threads,
                               SoftwareDevice** device) {
    *device = nullptr;
    if (width == 0 || height == 0 || width > kLargestSurface || height > kLargestSurface) {
        return D3DERR_INVALIDCALL;
    }
    SoftwareDevice* made = nullptr;
    // The constructor can throw, from its allocations among others, and the catch turns that into
    // a result code so that no exception leaves the call.
    try {
        made = new SoftwareDevice(owner, window, width, height, threads);
    } catch (...) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    // These two allocations report failure by being empty instead of throwing. The object is
    // complete by now, so Release destroys it and gives back the reference it took on owner.
    if (!made->backBuffer || !made->backBufferBands) {
        made->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    if (autoDepthStencil) {
        // autoDepth keeps the reference from creation and bindDepth adds a second one. Binding
        // another surface therefore does not destroy this one, and it can be bound again later.
        made->autoDepth = SoftwareSurface::create(made->link, width, height, width, height);
        if (made->autoDepth == nullptr) {
            made->Release();
            return D3DERR_OUTOFVIDEOMEMORY;
        }
        made->bindDepth(made->autoDepth);
        made->states.depthTest = true;
    }
    *device = made;
    return D3D_OK;
}

// The band array gets (height >> kBandShift) + 1 entries, enough for a partly filled last band.
// With a shift of 4, say, 100 rows need 7 bands and get 6 + 1; 96 rows need 6 and have one to
// spare.
SoftwareDevice::SoftwareDevice(IDirect3D9* owner, HWND presentWindow, UINT backWidth,
                               UINT backHeight, const FrameThreads& threads)
    : direct3D(owner), window(presentWindow), link(std::make_shared<DeviceLink>()),
      width(int(backWidth)), height(int(backHeight)),
      backBuffer(
          PlaneMemory::allocate(std::size_t(backWidth) * backHeight * sizeof(std::uint32_t))),
      backBufferBands(new (std::nothrow) DirtyBand[(backHeight >> kBandShift) + 1]),
      world(identityMatrix()), view(identityMatrix()), projection(identityMatrix()),
      renderer(threads) {
    link->device = this;
    // The device keeps its creator alive; the destructor gives this reference back.
    direct3D->AddRef();
    lightRecords.reserve(64);
}

SoftwareDevice::~SoftwareDevice() {
    // What was recorded and never presented is dropped; resources that outlive the device no
    // longer reach it.
    link->device = nullptr;
    if (stream != nullptr) {
        stream->Release();
    }
    // depth and autoDepth may be the same surface. Each field owns a reference of its own, so both
    // releases are due.
    if (depth != nullptr) {
        depth->Release();
    }
    if (autoDepth != nullptr) {
        autoDepth->Release();
    }
    direct3D->Release();
}

// Reads the choice made by chooseColorTarget, so that must run first when the window may have
// changed its pixels. Pitch counts pixels, not bytes, and the same bands serve both kinds of
// memory.
ColorTarget SoftwareDevice::colorTarget() {
    if (drawnIn.pixels != nullptr) {
        return {drawnIn.pixels, width, height, drawnIn.pitch, backBufferBands.get()};
    }
    return {backBuffer.as<std::uint32_t>(), width, height, width, backBufferBands.get()};
}

// A window of the back buffer's size that lends its pixels gets the frame drawn in them, so
// that Present copies nothing: the window's copy of what changed was a twentieth of a default
// frame's processor time. The pixels are asked for again before each drawing and each Present,
// since the window may have made new ones (after a resize) and freed the old ones. Whatever the
// back buffer holds moves with it where it can: from the device's own memory into the window's
// pixels it is copied; out of pixels the window may have freed it cannot be read, and the back
// buffer is then taken to hold anything (the next clear fills it whole, the next Present names
// all of it).
void SoftwareDevice::chooseColorTarget() {
    WindowPresenter* presenter = windowPresenter();
    WindowPixels lent;
    int clientWidth = 0;
    int clientHeight = 0;
    const bool lends = presenter != nullptr &&
                       presenter->clientSize(window, clientWidth, clientHeight) &&
                       clientWidth == width && clientHeight == height &&
                       presenter->lendPixels(window, width, height, lent) &&
                       lent.pixels != nullptr && lent.pitch >= width;
    // A refused loan may have left values in lent. Emptying it makes null pixels mean the device's
    // own memory in the comparisons below.
    if (!lends) {
        lent = WindowPixels{};
    }
    const bool samePixels = lent.pixels == drawnIn.pixels && lent.pitch == drawnIn.pitch;
    if (samePixels && lent.pixels == nullptr) {
        return; // still the device's own memory
    }
    // Lent pixels still hold the back buffer when nothing was presented since it moved there,
    // or when the window says it holds the frame last presented from it.
    const std::uint64_t presented = changes.lastSerial();
    // If the back buffer moved here at serial 7, its pixels hold good while the last serial is
    // still 7. Once that is 8, the window must name this device as source and 8 as serial.
    if (samePixels &&
        (drawnInSince == presented || (lent.source == this && lent.serial == presented))) {
        return;
    }
    const bool fromOwn = drawnIn.pixels == nullptr;
    // Copied row by row because the window's pitch may be wider than the frame. The bands and the
    // change history stay as they are, since the contents moved along unchanged.
    if (fromOwn && lent.pixels != nullptr) {
        const std::uint32_t* from = backBuffer.as<std::uint32_t>();
        for (int y = 0; y < height; ++y) {
            std::memcpy(lent.pixels + std::size_t(y) * std::size_t(lent.pitch),
                        from + std::size_t(y) * std::size_t(width),
                        std::size_t(width) * sizeof(std::uint32_t));
        }
    } else {
        // Rounds up, so a partly filled last band is reset too. The bands and the history are
        // dropped together, as both describe pixels that are no longer the ones drawn in.
        const int bandCount = (height + (1 << kBandShift) - 1) >> kBandShift;
        std::fill(backBufferBands.get(), backBufferBands.get() + bandCount, DirtyBand{});
        changes.forget();
    }
    drawnIn = lent;
    drawnInSince = presented;
}

// The target is chosen before drawing, as colorTarget only reports the choice. Raising generation
// tells buffers marked with the old number that their reads are done. With nothing recorded,
// neither the target nor the generation changes.
void SoftwareDevice::flushPendingWork() {
    if (renderer.hasPendingWork()) {
        chooseColorTarget();
        renderer.execute(colorTarget());
        lightsChanged = true; // the frame's light records are gone
        ++generation;
    }
}

HRESULT SoftwareDevice::GetDeviceCaps(D3DCAPS9* pCaps) {
    if (pCaps == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *pCaps = D3DCAPS9{};
    // The other caps stay zero. LightEnable enforces this same number.
    pCaps->MaxActiveLights = maxActiveLights;
    return D3D_OK;
}

HRESULT SoftwareDevice::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                           IDirect3DVertexBuffer9** ppVertexBuffer,
                                           HANDLE* pSharedHandle) {
    if (ppVertexBuffer == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppVertexBuffer = nullptr;
    // FVF 0 is allowed and asks for no minimum length. A known format needs room for one vertex:
    // 20 bytes are refused for position and normal, which take 24. The format is not passed on to
    // the buffer; draws go by SetFVF.
    const bool knownFormat = FVF == 0 || vertexSize(FVF) != 0;
    if (Length == 0 || (Usage & ~D3DUSAGE_POINTS) != 0 || !knownFormat ||
        Length < vertexSize(FVF) || Pool > D3DPOOL_SYSTEMMEM || pSharedHandle != nullptr) {
        return D3DERR_INVALIDCALL;
    }
    SoftwareVertexBuffer* buffer = SoftwareVertexBuffer::create(link, Length);
    if (buffer == nullptr) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *ppVertexBuffer = buffer;
    return D3D_OK;
}

HRESULT SoftwareDevice::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                                  D3DMULTISAMPLE_TYPE MultiSample,
                                                  DWORD MultisampleQuality, BOOL Discard,
                                                  IDirect3DSurface9** ppSurface,
                                                  HANDLE* pSharedHandle) {
    (void)Discard;
    if (ppSurface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *ppSurface = nullptr;
    // Only plain 16-bit depth without multisampling is offered. The new surface is not bound here;
    // SetDepthStencilSurface does that.
    if (Width == 0 || Height == 0 || Width > kLargestSurface || Height > kLargestSurface ||
        Format != D3DFMT_D16 || MultiSample != D3DMULTISAMPLE_NONE || MultisampleQuality != 0 ||
        pSharedHandle != nullptr) {
        return D3DERR_INVALIDCALL;
    }
    SoftwareSurface* surface =
        SoftwareSurface::create(link, Width, Height, UINT(width), UINT(height));
    if (surface == nullptr) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *ppSurface = surface;
    return D3D_OK;
}

// Takes the new reference and stores the new pointer before releasing the old surface, because
// that Release may destroy it and depth must not point at it then. Null unbinds.
void SoftwareDevice::bindDepth(SoftwareSurface* surface) {
    if (surface == depth) {
        return;
    }
    if (surface != nullptr) {
        surface->AddRef();
    }
    SoftwareSurface* previous = depth;
    depth = surface;
    if (previous != nullptr) {
        previous->Release();
    }
}

HRESULT SoftwareDevice::SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) {
    if (pNewZStencil == nullptr) {
        bindDepth(nullptr);
        return D3D_OK;
    }
    SoftwareSurface* surface = ownResource<SoftwareSurface>(pNewZStencil, link.get());
    if (surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    bindDepth(surface);
    return D3D_OK;
}

// A state or value this device does not support fails and changes nothing. Accepted values act on
// later draws only, since each draw command carries its own copy.
HRESULT SoftwareDevice::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
    switch (State) {
    case D3DRS_ZENABLE:
        if (Value > D3DZB_TRUE) {
            return D3DERR_INVALIDCALL;
        }
        states.depthTest = Value == D3DZB_TRUE;
        return D3D_OK;
    case D3DRS_CULLMODE:
        // The range test comes before the cast, so cullMode only holds the three named modes.
        if (Value < D3DCULL_NONE || Value > D3DCULL_CCW) {
            return D3DERR_INVALIDCALL;
        }
        states.cullMode = D3DCULL(Value);
        return D3D_OK;
    case D3DRS_LIGHTING:
        states.lighting = Value != 0;
        return D3D_OK;
    case D3DRS_AMBIENT:
        states.ambient = Value;
        return D3D_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT SoftwareDevice::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color,
                              float Z, DWORD Stencil) {
    (void)Stencil;
    const DWORD known = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
    // The depth test is written as a negated range so that NaN is refused. Z is checked even when
    // only colour is cleared, and a depth clear needs a bound surface.
    if ((Count != 0 && pRects == nullptr) || Flags == 0 || (Flags & ~known) != 0 ||
        !(Z >= 0.0f && Z <= 1.0f) || ((Flags & D3DCLEAR_ZBUFFER) != 0 && depth == nullptr)) {
        return D3DERR_INVALIDCALL;
    }
    FrameCommand command{};
    command.kind = FrameCommand::Kind::Clear;
    ClearCommand& clear = command.clear;
    clear.color = (Flags & D3DCLEAR_TARGET) != 0;
    clear.depth = (Flags & D3DCLEAR_ZBUFFER) != 0;
    // Drops alpha: 0xff102030 is stored as 0x00102030.
    clear.colorValue = Color & 0x00ffffffu;
    clear.depthValue = depthValue(Z);
    // The surface bound now goes into the command, so binding another one before the flush does
    // not redirect this clear.
    clear.depthTarget = depth != nullptr ? depth->depthTarget() : DepthTarget{nullptr, 0, nullptr};
    try {
        // The rectangles are added one after another, so the index of the first and the count
        // describe them all. With Count 0 the count stays zero, which stands for the whole target.
        if (Count != 0) {
            clear.rectFirst = renderer.addRect(pRects[0]);
            for (DWORD r = 1; r < Count; ++r) {
                renderer.addRect(pRects[r]);
            }
            clear.rectCount = Count;
        }
        renderer.record(command);
    } catch (const std::bad_alloc&) {
        // Work recorded so far is drawn at once, and the caller learns that this call failed.
        flushPendingWork();
        return E_OUTOFMEMORY;
    }
    // Keeps the command list bounded for a program that records much and seldom presents.
    if (renderer.pendingCommands() >= kMaxPendingCommands) {
        flushPendingWork();
    }
    return D3D_OK;
}

// Scenes do not nest. The flag gates DrawPrimitive, which needs an open scene, and Present, which
// needs a closed one; Clear works in either state.
HRESULT SoftwareDevice::BeginScene() {
    if (inScene) {
        return D3DERR_INVALIDCALL;
    }
    inScene = true;
    return D3D_OK;
}

HRESULT SoftwareDevice::EndScene() {
    if (!inScene) {
        return D3DERR_INVALIDCALL;
    }
    inScene = false;
    return D3D_OK;
}

HRESULT SoftwareDevice::Present(const RECT* pSourceRect, const RECT* pDestRect,
                                HWND hDestWindowOverride, const RGNDATA* pDirtyRegion) {
    if (inScene || pSourceRect != nullptr || pDestRect != nullptr || pDirtyRegion != nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // Drawing comes before the window is looked at, so recorded work reaches the back buffer even
    // if the call then fails or the window has no client area.
    flushPendingWork();
    renderer.finishFrame();
    WindowPresenter* presenter = windowPresenter();
    if (presenter == nullptr) {
        return D3DERR_NOTAVAILABLE;
    }
    const HWND target = hDestWindowOverride != nullptr ? hDestWindowOverride : window;
    int clientWidth = 0;
    int clientHeight = 0;
    if (!presenter->clientSize(target, clientWidth, clientHeight) || clientWidth < 0 ||
        clientHeight < 0 || clientWidth > int(kLargestSurface) ||
        clientHeight > int(kLargestSurface)) {
        return D3DERR_INVALIDCALL;
    }
    if (clientWidth == 0 || clientHeight == 0) {
        return D3D_OK; // a window without client area shows nothing
    }
    // Needed even after the flush, which chooses a target only if it had work: the window may have
    // replaced its pixels since the last drawing.
    chooseColorTarget();
    FrameView frame{};
    const ColorTarget back = colorTarget();
    if (!changes.describe(back, this, frame)) {
        return E_OUTOFMEMORY;
    }
    // A frame scaled to the window is written where the window shows it, when the window lends
    // its pixels.
    WindowPixels lent;
    // Only a differing size asks for pixels here, such as a 640x480 back buffer in an 800x600
    // client area, which borrows 800x600 pixels. For the device's own window, an equal size was
    // already dealt with by chooseColorTarget.
    const bool lends = (clientWidth != back.width || clientHeight != back.height) &&
                       presenter->lendPixels(target, clientWidth, clientHeight, lent);
    if (!scaler.scale(back, clientWidth, clientHeight, lends ? &lent : nullptr, renderer.workers(),
                      renderer.frameParticipants(), frame)) {
        return E_OUTOFMEMORY;
    }
    return presenter->present(target, frame) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT SoftwareDevice::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
    if (pMatrix == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // Only the matrix is stored; the products wait for the next draw, so several changes in a row
    // cost one multiplication pass.
    switch (State) {
    case D3DTS_WORLD:
        world = *pMatrix;
        break;
    case D3DTS_VIEW:
        view = *pMatrix;
        lightsChanged = true; // lights are kept in view space
        break;
    case D3DTS_PROJECTION:
        projection = *pMatrix;
        break;
    default:
        return D3DERR_INVALIDCALL;
    }
    transformsChanged = true;
    return D3D_OK;
}

HRESULT SoftwareDevice::SetMaterial(const D3DMATERIAL9* pMaterial) {
    if (pMaterial == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    material = *pMaterial;
    return D3D_OK;
}

HRESULT SoftwareDevice::SetLight(DWORD Index, const D3DLIGHT9* pLight) {
    if (pLight == nullptr || !isValidLight(*pLight)) {
        return D3DERR_INVALIDCALL;
    }
    try {
        // Adds the light or replaces the one with this index. An invalid light was turned away
        // above, so the earlier values survive a failed call.
        lights[Index] = *pLight;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // A light that is off has no record to renew. The search relies on enabledLights being in
    // ascending order.
    if (std::binary_search(enabledLights.begin(), enabledLights.end(), Index)) {
        lightsChanged = true;
    }
    return D3D_OK;
}

HRESULT SoftwareDevice::LightEnable(DWORD Index, BOOL Enable) {
    // One search gives both membership and the place to insert: with 1 and 4 enabled, index 3
    // lands before 4 and the list becomes 1, 3, 4.
    const auto place = std::lower_bound(enabledLights.begin(), enabledLights.end(), Index);
    const bool enabled = place != enabledLights.end() && *place == Index;
    try {
        if (Enable) {
            if (lights.find(Index) == lights.end()) {
                return D3DERR_INVALIDCALL; // only a light that was set can shine
            }
            // A light that is already on may be enabled again at the limit, since it takes no new
            // place.
            if (!enabled && enabledLights.size() >= maxActiveLights) {
                return D3DERR_INVALIDCALL;
            }
            if (!enabled) {
                enabledLights.insert(place, Index);
            }
        } else if (enabled) {
            enabledLights.erase(place);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Enabling a lit light or disabling a dark one changes nothing, so the records are kept.
    if (enabled != (Enable != FALSE)) {
        lightsChanged = true;
    }
    return D3D_OK;
}

HRESULT SoftwareDevice::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData,
                                        UINT OffsetInBytes, UINT Stride) {
    if (StreamNumber != 0) {
        return D3DERR_INVALIDCALL;
    }
    SoftwareVertexBuffer* buffer = nullptr;
    // A buffer that is refused leaves the old binding in place. The new reference is taken before
    // the old one is released: if the same buffer is set again and the device holds its last
    // reference, the count goes 1, 2, 1 and never reaches zero.
    if (pStreamData != nullptr) {
        buffer = ownResource<SoftwareVertexBuffer>(pStreamData, link.get());
        if (buffer == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        buffer->AddRef();
    }
    SoftwareVertexBuffer* previous = stream;
    stream = buffer;
    // Offset and stride are not checked here, because whether they fit depends on the format,
    // which may be set later; validateDraw checks them together.
    streamOffset = OffsetInBytes;
    streamStride = Stride;
    if (previous != nullptr) {
        previous->Release();
    }
    return D3D_OK;
}

HRESULT SoftwareDevice::SetFVF(DWORD FVF) {
    // FVF 0 is accepted as "no format", and draws fail until a real one is set.
    if (FVF != 0 && vertexSize(FVF) == 0) {
        return D3DERR_INVALIDCALL;
    }
    fvf = FVF;
    return D3D_OK;
}

// Vertices are row vectors, so the product runs world, view, projection from left to right. The
// results stay in derived, which each draw copies whole.
void SoftwareDevice::updateTransforms() {
    if (!transformsChanged) {
        return;
    }
    derived.worldView = multiply(world, view);
    derived.worldViewProjection = multiply(derived.worldView, projection);
    normalMatrixOf(derived.worldView, derived.normalMatrix);
    transformsChanged = false;
}

// The enabled lights go to the frame's records once per change, not once per draw.
void SoftwareDevice::updateLights() {
    if (!lightsChanged) {
        return;
    }
    lightRecords.clear();
    // lights.at finds each index, since LightEnable admits only lights that were set and none is
    // removed from the map.
    for (DWORD index : enabledLights) {
        lightRecords.push_back(toViewSpace(lights.at(index), view));
    }
    // Draws already recorded keep their own first index and count, so a new set of records leaves
    // them alone.
    lightFirst = renderer.addLights(lightRecords.data(), std::uint32_t(lightRecords.size()));
    lightCount = std::uint32_t(lightRecords.size());
    // Cleared last: if memory runs out above, the flag stays up and the next lit draw tries again.
    lightsChanged = false;
}

// Checks a draw against the bound buffer and returns its vertex count. For 12-byte vertices at
// stride 12 and offset 0 in 120 bytes, the last usable index is (120 - 12) / 12 = 9. Three listed
// triangles from vertex 1 end at 9 and pass; from vertex 2 they end at 10 and fail.
HRESULT SoftwareDevice::validateDraw(D3DPRIMITIVETYPE type, UINT start, UINT count,
                                     std::uint32_t& vertexCount) const {
    std::uint64_t vertices = 0;
    switch (type) {
    case D3DPT_POINTLIST:
        vertices = count;
        break;
    case D3DPT_TRIANGLELIST:
        // The 64-bit factor keeps the product from wrapping: 0x60000000 triangles need more than
        // 2^32 vertices, and the check below refuses them.
        vertices = 3ull * count;
        break;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        vertices = count + 2ull;
        break;
    default:
        return D3DERR_INVALIDCALL; // lines are not drawn by this device
    }
    const UINT size = vertexSize(fvf);
    // A stride of at least one vertex is also never zero, which the division below needs. A locked
    // buffer is refused because its contents may still be changing.
    if (!inScene || stream == nullptr || size == 0 || streamStride < size || stream->isLocked()) {
        return D3DERR_INVALIDCALL;
    }
    if (count != 0) {
        // The last vertex read must lie inside the buffer. Start, count and stride can each be
        // near 2^32, so their product is not formed: the room after the offset is divided by the
        // stride instead, which cannot wrap.
        const std::uint64_t length = stream->length();
        // Once offset plus one vertex is known to fit, length - streamOffset - size cannot go
        // below zero.
        if (vertices > UINT32_MAX || std::uint64_t(streamOffset) + size > length) {
            return D3DERR_INVALIDCALL;
        }
        const std::uint64_t lastVertex = std::uint64_t(start) + vertices - 1;
        if (lastVertex > (length - streamOffset - size) / streamStride) {
            return D3DERR_INVALIDCALL;
        }
    }
    vertexCount = std::uint32_t(vertices);
    return D3D_OK;
}

HRESULT SoftwareDevice::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex,
                                      UINT PrimitiveCount) {
    std::uint32_t vertexCount = 0;
    const HRESULT valid = validateDraw(PrimitiveType, StartVertex, PrimitiveCount, vertexCount);
    // A draw of no primitives still has its state checked, then succeeds without recording
    // anything.
    if (FAILED(valid) || PrimitiveCount == 0) {
        return valid;
    }
    try {
        updateTransforms();
        // With lighting off, a pending light change simply waits for the next lit draw.
        if (states.lighting) {
            updateLights();
        }
        FrameCommand command{};
        command.kind = FrameCommand::Kind::Draw;
        DrawCommand& draw = command.draw;
        draw.type = PrimitiveType;
        // Points into the buffer's own memory, so the bytes must stay unchanged until the command
        // is drawn; markPendingRead below records that.
        draw.vertices =
            stream->data() + streamOffset + std::size_t(StartVertex) * std::size_t(streamStride);
        draw.stride = streamStride;
        draw.hasNormal = (fvf & D3DFVF_NORMAL) != 0;
        draw.primitiveCount = PrimitiveCount;
        DrawState& state = draw.state;
        // Must come first: it overwrites the whole state, and the lines after it fill in what
        // derived does not hold.
        state = derived;
        state.lighting = states.lighting;
        toFloats(states.ambient, state.globalAmbient);
        copyRgb(material.Diffuse, state.materialDiffuse);
        copyRgb(material.Ambient, state.materialAmbient);
        copyRgb(material.Emissive, state.materialEmissive);
        state.lightFirst = lightFirst;
        state.lightCount = states.lighting ? lightCount : 0;
        // Without a bound surface there is nothing to test against, so the test is off whatever
        // the render state says.
        state.depthTest = states.depthTest && depth != nullptr;
        state.cullMode = states.cullMode;
        state.depth = depth != nullptr ? depth->depthTarget() : DepthTarget{nullptr, 0, nullptr};
        renderer.record(command);
        // Marked before the flush below can raise generation, so the buffer carries the number of
        // the batch that reads it.
        stream->markPendingRead(generation);
    } catch (const std::bad_alloc&) {
        flushPendingWork();
        return E_OUTOFMEMORY;
    }
    if (renderer.pendingCommands() >= kMaxPendingCommands) {
        flushPendingWork();
    }
    return D3D_OK;
}

} // namespace d3d9sw
