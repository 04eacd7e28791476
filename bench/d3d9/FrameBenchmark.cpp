// Whole frames of the saver's scene drawn with the device's own calls, in the order the system
// makes them: per body a light, a cube of 12 triangles, a trail of 200 and 2500 particles.
// Counters: allocations per frame (operator new calls while timing) and processor time per
// frame summed over all threads. A saver draws a frame every 33 ms and runs for hours, so the
// paced runs draw at 30 frames a second and count the processor time of the whole period,
// the idle time between frames included: that is what the saver costs a machine.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <thread>
#include <time.h>
#include <tuple>
#include <vector>

#include "bench/support/SyntheticScene.h"
#include "platform/d3d9/D3DX.h"
#include "platform/d3d9/Direct3DCreate9.h"
#include "platform/d3d9/SoftwareDirect3D.h"
#include "platform/frame/WindowPresenter.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/WindowedParameters.h"

namespace {

constexpr D3DCOLOR kAmbient = 0x00202020; // the saver's dark grey

HWND benchWindow() {
    return reinterpret_cast<HWND>(0x5000);
}

// Keeps nothing but a glance at the frame, as a window would before handing it on.
class NullPresenter : public WindowPresenter {
public:
    int width = 1280;
    int height = 1024;
    std::uint32_t seen = 0;
    bool clientSize(HWND, int& w, int& h) override {
        w = width;
        h = height;
        return true;
    }
    bool present(HWND, const FrameView& frame) override {
        seen ^= frame.pixels[std::size_t(frame.height / 2) * frame.pitch + frame.width / 2];
        return true;
    }
};

struct Body {
    float x, y, z;
    float r, g, b;
    IDirect3DVertexBuffer9* cube = nullptr;
    IDirect3DVertexBuffer9* trail = nullptr;
    IDirect3DVertexBuffer9* particles = nullptr;
};

IDirect3DVertexBuffer9* buffer(IDirect3DDevice9* device, UINT length, DWORD usage,
                               const std::vector<synthetic::Vertex>& vertices) {
    IDirect3DVertexBuffer9* vb = nullptr;
    device->CreateVertexBuffer(length, usage, D3DFVF_XYZ | D3DFVF_NORMAL, D3DPOOL_DEFAULT, &vb,
                               nullptr);
    void* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(synthetic::Vertex));
    vb->Unlock();
    return vb;
}

class Scene {
public:
    Scene(int bodyCount, int windowWidth, int windowHeight, int threads) {
        presenter.width = windowWidth;
        presenter.height = windowHeight;
        setWindowPresenter(&presenter);
        direct3D =
            threads > 0 ? new d3d9sw::SoftwareDirect3D(threads) : Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p = windowedParameters(1280, 1024, true);
        direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, benchWindow(),
                               D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->CreateDepthStencilSurface(1024, 1024, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE,
                                          &depth, nullptr);
        device->SetDepthStencilSurface(depth);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);

        for (const synthetic::Body& place : synthetic::makeBodies(bodyCount)) {
            Body body{place.x, place.y, place.z, place.r, place.g, place.b};
            body.cube = buffer(device, 16 * 72, 0, place.cube);
            body.trail = buffer(device, 204 * 72, 0, place.trail);
            body.particles = buffer(device, 2500 * 24, D3DUSAGE_POINTS, place.particles);
            bodies.push_back(body);
        }
    }

    ~Scene() {
        device->Release();
        direct3D->Release();
        depth->Release();
        for (Body& body : bodies) {
            body.cube->Release();
            body.trail->Release();
            body.particles->Release();
        }
        setWindowPresenter(nullptr);
    }

    void frame(int frameCount) {
        device->SetDepthStencilSurface(depth);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->BeginScene();
        device->SetRenderState(D3DRS_AMBIENT, kAmbient);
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
            const Body& body = bodies[i];
            D3DLIGHT9 light{};
            light.Type = D3DLIGHT_POINT;
            light.Diffuse = {body.r, body.g, body.b, 0};
            light.Ambient = light.Diffuse;
            light.Position = {body.x, body.y, body.z};
            light.Range = std::log(1000.0f);
            light.Falloff = 1.0f;
            light.Attenuation1 = 1.0f;
            device->SetLight(DWORD(i), &light);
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

    NullPresenter presenter;

private:
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DSurface9* depth = nullptr;
    std::vector<Body> bodies;
};

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// Arguments: bodies, window width and height, threads (0: the device's default), paced.
void BM_Frame(benchmark::State& state) {
    Scene scene(int(state.range(0)), int(state.range(1)), int(state.range(2)), int(state.range(3)));
    const bool paced = state.range(4) != 0;
    int frameCount = 0;
    for (int i = 0; i < 20; ++i) {
        scene.frame(frameCount++); // the first frames size the back end's lists
    }
    constexpr auto kTick = std::chrono::microseconds(33333);
    auto nextTick = std::chrono::steady_clock::now();
    const long before = allocationCount();
    const double cpuBefore = processSeconds();
    long frames = 0;
    for (auto _ : state) {
        scene.frame(frameCount++);
        ++frames;
        if (paced) {
            state.PauseTiming();
            nextTick += kTick;
            std::this_thread::sleep_until(nextTick);
            state.ResumeTiming();
        }
    }
    const double cpuPerFrame = (processSeconds() - cpuBefore) / double(frames);
    state.counters["allocs_per_frame"] = double(allocationCount() - before) / double(frames);
    state.counters["cpu_ms_per_frame"] = 1e3 * cpuPerFrame;
    state.counters["cores_at_30fps"] = 30.0 * cpuPerFrame;
    benchmark::DoNotOptimize(scene.presenter.seen);
}

} // namespace

// The default scene and the largest one, at 30 frames a second on one thread and on the
// device's default pool (processor time is what these show); then back to back on a window of
// the back buffer's size and on a 1920 x 1080 screen (Present scales), and with 4 and 8 threads.
BENCHMARK(BM_Frame)
    ->ArgNames({"bodies", "w", "h", "threads", "paced"})
    ->Args({11, 1280, 1024, 1, 1})
    ->Args({11, 1280, 1024, 0, 1})
    ->Args({101, 1280, 1024, 1, 1})
    ->Args({101, 1280, 1024, 0, 1})
    ->Args({101, 1280, 1024, 2, 1})
    ->Args({101, 1280, 1024, 4, 1})
    ->Iterations(90)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Frame)
    ->ArgNames({"bodies", "w", "h", "threads", "paced"})
    ->Args({11, 1280, 1024, 0, 0})
    ->Args({101, 1280, 1024, 0, 0})
    ->Args({11, 1920, 1080, 0, 0})
    ->Args({101, 1920, 1080, 0, 0})
    ->Args({11, 1280, 1024, 1, 0})
    ->Args({101, 1280, 1024, 1, 0})
    ->Args({11, 1280, 1024, 4, 0})
    ->Args({101, 1280, 1024, 4, 0})
    ->Args({11, 1280, 1024, 8, 0})
    ->Args({101, 1280, 1024, 8, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
