// Drives the software Direct3D device with a random sequence of API calls and random
// arguments: buffers made, filled, bound and drawn from; lights, transforms, states, clears,
// depth surfaces, scenes and presents in any order. Every call must either fail cleanly or
// work; the sanitizers catch any read, write or arithmetic that goes astray. Sizes the caller
// chooses (buffers, surfaces, back buffer) are kept small, as a big one is a real allocation.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/d3d9/SoftwareDirect3D.h"
#include "tests/platform/d3d9/WindowFrameStore.h"

namespace {

// Lends its pixels when told to, as a display lends its window surface: memory of the window's
// size, made anew after a resize or when let go, the old freed, so that a device still drawing
// in or presenting from pixels it no longer has is caught.
class LendingStore : public WindowFrameStore {
public:
    bool lendPixels(HWND handle, int width, int height, WindowPixels& pixels) override {
        int w = 0;
        int h = 0;
        if (!lends || !clientSize(handle, w, h) || w != width || h != height || w <= 0 || h <= 0) {
            return false;
        }
        if (width != lentWidth || height != lentHeight) {
            std::vector<std::uint32_t> fresh(std::size_t(width) * std::size_t(height), 0x00ABCDEF);
            lent.swap(fresh);
            lentWidth = width;
            lentHeight = height;
            shownSource = nullptr;
        }
        pixels = WindowPixels{lent.data(), width, shownSource, shownSerial};
        return true;
    }
    bool present(HWND handle, const FrameView& view) override {
        // The lent pixels hold the frame only when it was written in them.
        shownSource = view.pixels == lent.data() ? view.source : nullptr;
        shownSerial = view.serial;
        return WindowFrameStore::present(handle, view);
    }
    void letGo() {
        std::vector<std::uint32_t>().swap(lent);
        lentWidth = lentHeight = 0;
        shownSource = nullptr;
    }

    bool lends = false;

private:
    std::vector<std::uint32_t> lent;
    int lentWidth = 0;
    int lentHeight = 0;
    const void* shownSource = nullptr;
    std::uint64_t shownSerial = 0;
};

HWND window() {
    return reinterpret_cast<HWND>(std::uintptr_t{0x1000});
}

// Mostly values that land on the screen, sometimes any bit pattern (NaN, infinities, denormals).
float anyFloat(FuzzedDataProvider& in) {
    if (in.ConsumeIntegralInRange<int>(0, 3) == 0) {
        const std::uint32_t bits = in.ConsumeIntegral<std::uint32_t>();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    return in.ConsumeFloatingPointInRange<float>(-2.0f, 2.0f);
}

// Mostly small, sometimes anything: the edges of 32-bit arithmetic are where checks break.
UINT anyCount(FuzzedDataProvider& in, UINT small) {
    return in.ConsumeBool() ? in.ConsumeIntegralInRange<UINT>(0, small)
                            : in.ConsumeIntegral<UINT>();
}

D3DCOLORVALUE anyColor(FuzzedDataProvider& in) {
    return {anyFloat(in), anyFloat(in), anyFloat(in), anyFloat(in)};
}

D3DVECTOR anyVector(FuzzedDataProvider& in) {
    return {anyFloat(in), anyFloat(in), anyFloat(in)};
}

class Session {
public:
    Session(FuzzedDataProvider& in, LendingStore& presenter) : in(in), presenter(presenter) {}

    ~Session() {
        for (const Buffer& made : buffers) {
            made.buffer->Release();
        }
        for (IDirect3DSurface9* surface : surfaces) {
            surface->Release();
        }
        if (device != nullptr) {
            device->Release();
        }
        if (direct3D != nullptr) {
            direct3D->Release();
        }
    }

    bool start() {
        const int participants = in.ConsumeIntegralInRange<int>(1, 3);
        direct3D = new d3d9sw::SoftwareDirect3D(participants);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = in.ConsumeIntegralInRange<UINT>(1, 96);
        parameters.BackBufferHeight = in.ConsumeIntegralInRange<UINT>(1, 96);
        backWidth = int(parameters.BackBufferWidth);
        backHeight = int(parameters.BackBufferHeight);
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.SwapEffect = D3DSWAPEFFECT_FLIP;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = in.ConsumeBool();
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        presenter.addWindow(window(), in.ConsumeIntegralInRange<int>(0, 128),
                            in.ConsumeIntegralInRange<int>(0, 128));
        return direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window(),
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters,
                                      &device) == D3D_OK;
    }

    void run() {
        while (in.remaining_bytes() > 0) {
            call(in.ConsumeIntegralInRange<int>(0, 19));
        }
        // Whatever is still recorded is drawn, so the renderer sees every accepted draw.
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }

private:
    struct Buffer {
        IDirect3DVertexBuffer9* buffer;
        UINT length;
    };

    // One of the buffers made so far; now and then none.
    const Buffer* pickBuffer() {
        if (buffers.empty() || in.ConsumeIntegralInRange<int>(0, 7) == 0) {
            return nullptr;
        }
        return &buffers[in.ConsumeIntegralInRange<std::size_t>(0, buffers.size() - 1)];
    }

    IDirect3DVertexBuffer9* pickStream() {
        const Buffer* picked = pickBuffer();
        return picked != nullptr ? picked->buffer : nullptr;
    }

    IDirect3DSurface9* pickSurface() {
        if (surfaces.empty() || in.ConsumeIntegralInRange<int>(0, 7) == 0) {
            return nullptr;
        }
        return surfaces[in.ConsumeIntegralInRange<std::size_t>(0, surfaces.size() - 1)];
    }

    D3DMATRIX anyMatrix() {
        D3DMATRIX m{};
        for (auto& row : m.m) {
            for (float& value : row) {
                value = anyFloat(in);
            }
        }
        if (in.ConsumeBool()) { // keep w sane often enough for things to reach the screen
            m.m[0][3] = m.m[1][3] = m.m[2][3] = 0.0f;
            m.m[3][3] = 1.0f;
        }
        return m;
    }

    void createBuffer() {
        if (buffers.size() >= 8) {
            return;
        }
        static constexpr DWORD formats[] = {D3DFVF_XYZ | D3DFVF_NORMAL, D3DFVF_XYZ, 0, 0x42};
        const UINT length = in.ConsumeIntegralInRange<UINT>(0, 4096);
        const DWORD usage = in.ConsumeBool() ? 0 : D3DUSAGE_POINTS;
        const DWORD format = formats[in.ConsumeIntegralInRange<int>(0, 3)];
        const auto pool = D3DPOOL(in.ConsumeIntegralInRange<int>(0, 3));
        IDirect3DVertexBuffer9* buffer = nullptr;
        if (device->CreateVertexBuffer(length, usage, format, pool, &buffer, nullptr) == D3D_OK) {
            buffers.push_back({buffer, length});
        }
    }

    // Writes random vertices into what a lock hands out, within the locked range only.
    void fill(const Buffer& made, bool unlock) {
        const UINT offset = anyCount(in, 512);
        const UINT size = anyCount(in, 512);
        void* data = nullptr;
        if (made.buffer->Lock(offset, size, &data, 0) != D3D_OK) {
            return;
        }
        const UINT reach = size != 0 ? size : made.length - offset;
        auto* bytes = static_cast<std::uint8_t*>(data);
        for (UINT at = 0; at + sizeof(float) <= reach; at += sizeof(float)) {
            const float value = anyFloat(in);
            std::memcpy(bytes + at, &value, sizeof value);
            if (in.remaining_bytes() == 0) {
                break;
            }
        }
        if (unlock) {
            made.buffer->Unlock();
        }
    }

    void call(int which) {
        switch (which) {
        case 0:
            createBuffer();
            break;
        case 1:
        case 2:
            if (const Buffer* made = pickBuffer()) {
                fill(*made, which == 1);
            }
            break;
        case 3:
            if (const Buffer* made = pickBuffer()) {
                made->buffer->Unlock();
            }
            break;
        case 4: {
            const UINT stream = in.ConsumeIntegralInRange<int>(0, 15) == 0 ? 1 : 0;
            const UINT stride = in.ConsumeBool() ? (in.ConsumeBool() ? 24 : 12) : anyCount(in, 64);
            device->SetStreamSource(stream, pickStream(), anyCount(in, 256), stride);
            break;
        }
        case 5: {
            static constexpr DWORD formats[] = {D3DFVF_XYZ | D3DFVF_NORMAL, D3DFVF_XYZ, 0, 0x42};
            device->SetFVF(formats[in.ConsumeIntegralInRange<int>(0, 3)]);
            break;
        }
        case 6: {
            const auto type = D3DPRIMITIVETYPE(in.ConsumeIntegralInRange<int>(0, 7));
            const UINT start = anyCount(in, 64);
            device->DrawPrimitive(type, start, anyCount(in, 64));
            break;
        }
        case 7: {
            D3DRECT rects[4];
            const DWORD count = in.ConsumeIntegralInRange<DWORD>(0, 4);
            for (DWORD r = 0; r < count; ++r) {
                rects[r] = {in.ConsumeIntegral<LONG>(), in.ConsumeIntegral<LONG>(),
                            in.ConsumeIntegral<LONG>(), in.ConsumeIntegral<LONG>()};
            }
            const bool nullRects = in.ConsumeIntegralInRange<int>(0, 15) == 0;
            device->Clear(count, nullRects ? nullptr : rects,
                          in.ConsumeIntegralInRange<DWORD>(0, 4), in.ConsumeIntegral<D3DCOLOR>(),
                          anyFloat(in), 0);
            break;
        }
        case 8:
            device->BeginScene();
            break;
        case 9:
            device->EndScene();
            break;
        case 10: {
            const bool elsewhere = in.ConsumeIntegralInRange<int>(0, 15) == 0;
            device->Present(nullptr, nullptr,
                            elsewhere ? reinterpret_cast<HWND>(std::uintptr_t{0x2000}) : nullptr,
                            nullptr);
            break;
        }
        case 11: {
            static constexpr D3DTRANSFORMSTATETYPE states[] = {
                D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION, D3DTRANSFORMSTATETYPE(17)};
            const D3DMATRIX m = anyMatrix();
            device->SetTransform(states[in.ConsumeIntegralInRange<int>(0, 3)], &m);
            break;
        }
        case 12: {
            D3DMATERIAL9 material{anyColor(in), anyColor(in), anyColor(in), anyColor(in),
                                  anyFloat(in)};
            device->SetMaterial(&material);
            break;
        }
        case 13: {
            D3DLIGHT9 light{};
            light.Type = D3DLIGHTTYPE(in.ConsumeIntegralInRange<int>(0, 4));
            light.Diffuse = anyColor(in);
            light.Ambient = anyColor(in);
            light.Position = anyVector(in);
            light.Direction = anyVector(in);
            light.Range = anyFloat(in);
            light.Attenuation0 = anyFloat(in);
            light.Attenuation1 = anyFloat(in);
            light.Attenuation2 = anyFloat(in);
            device->SetLight(anyCount(in, 8), &light);
            break;
        }
        case 14:
            device->LightEnable(anyCount(in, 8), in.ConsumeBool());
            break;
        case 15: {
            // The states the device knows, and two it does not.
            static constexpr D3DRENDERSTATETYPE states[] = {
                D3DRS_ZENABLE, D3DRS_CULLMODE,         D3DRS_LIGHTING,
                D3DRS_AMBIENT, D3DRENDERSTATETYPE(14), D3DRENDERSTATETYPE(9)};
            device->SetRenderState(states[in.ConsumeIntegralInRange<int>(0, 5)], anyCount(in, 9));
            break;
        }
        case 16: {
            if (surfaces.size() >= 4) {
                break;
            }
            IDirect3DSurface9* surface = nullptr;
            const D3DFORMAT format =
                in.ConsumeIntegralInRange<int>(0, 7) == 0 ? D3DFMT_X8R8G8B8 : D3DFMT_D16;
            if (device->CreateDepthStencilSurface(in.ConsumeIntegralInRange<UINT>(0, 128),
                                                  in.ConsumeIntegralInRange<UINT>(0, 128), format,
                                                  D3DMULTISAMPLE_NONE, 0, TRUE, &surface,
                                                  nullptr) == D3D_OK) {
                surfaces.push_back(surface);
            }
            break;
        }
        case 17:
            device->SetDepthStencilSurface(pickSurface());
            break;
        case 18:
            // The window's client size changes under the device, and whether and which pixels
            // it lends.
            if (in.ConsumeBool()) {
                // The back buffer's own size, where the device draws in lent pixels.
                presenter.resize(window(), backWidth, backHeight);
            } else {
                presenter.resize(window(), in.ConsumeIntegralInRange<int>(0, 128),
                                 in.ConsumeIntegralInRange<int>(0, 128));
            }
            presenter.lends = in.ConsumeBool();
            if (in.ConsumeBool()) {
                presenter.letGo();
            }
            break;
        case 19:
            // Let go of a buffer or surface, which the device may still hold bound.
            if (!buffers.empty() && in.ConsumeBool()) {
                const std::size_t index =
                    in.ConsumeIntegralInRange<std::size_t>(0, buffers.size() - 1);
                buffers[index].buffer->Release();
                buffers.erase(buffers.begin() + std::ptrdiff_t(index));
            } else if (!surfaces.empty()) {
                const std::size_t index =
                    in.ConsumeIntegralInRange<std::size_t>(0, surfaces.size() - 1);
                surfaces[index]->Release();
                surfaces.erase(surfaces.begin() + std::ptrdiff_t(index));
            }
            break;
        }
    }

    FuzzedDataProvider& in;
    LendingStore& presenter;
    int backWidth = 0;
    int backHeight = 0;
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::vector<Buffer> buffers;
    std::vector<IDirect3DSurface9*> surfaces;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    LendingStore presenter;
    setWindowPresenter(&presenter);
    {
        Session session(in, presenter);
        if (session.start()) {
            session.run();
        }
    }
    setWindowPresenter(nullptr);
    return 0;
}
