// A frame drawn on one thread goes through its commands in order, each draw's primitives straight
// after they are shaded; on several threads each band of rows replays the commands over its own
// rows. Both must leave every pixel, every depth and every mark of drawn tiles the same: random
// frames of clears (some of rectangles), point lists with many points on one pixel at one depth,
// triangle lists, strips and fans partly off the screen, with the depth test on and off, lights,
// and a buffer locked in the middle of a frame, drawn both ways and compared frame by frame, with
// the rectangles Present names as changed.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/d3d9/D3DX.h"
#include "platform/d3d9/SoftwareDirect3D.h"
#include "tests/platform/d3d9/DeviceFixture.h"
#include "tests/platform/d3d9/WindowFrameStore.h"
#include "tests/support/WindowedParameters.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 150; // nine bands and a last one of six rows

// Keeps the frames a window was shown and the rectangles named as changed with each.
class RecordingStore : public WindowFrameStore {
public:
    bool present(HWND handle, const FrameView& view) override {
        std::vector<int>& named = changes[handle];
        named.clear();
        named.push_back(view.changed != nullptr ? view.changedCount : -1);
        for (int r = 0; view.changed != nullptr && r < view.changedCount; ++r) {
            const FrameRect& rect = view.changed[r];
            named.insert(named.end(), {rect.left, rect.top, rect.right, rect.bottom});
        }
        return WindowFrameStore::present(handle, view);
    }
    std::map<HWND, std::vector<int>> changes;
};

// One device and what it was shown.
struct Drawer {
    Drawer(int participants, HWND window, RecordingStore& store) : window(window) {
        store.addWindow(window, kWidth, kHeight);
        direct3D = new d3d9sw::SoftwareDirect3D(participants);
        D3DPRESENT_PARAMETERS parameters = windowedParameters(kWidth, kHeight, true);
        EXPECT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device),
                  D3D_OK);
        rewritten = buffer(std::vector<TestVertex>(kMostVertices));
    }
    ~Drawer() {
        for (IDirect3DVertexBuffer9* buffer : buffers) {
            buffer->Release();
        }
        device->Release();
        direct3D->Release();
    }
    IDirect3DVertexBuffer9* buffer(const std::vector<TestVertex>& vertices) {
        IDirect3DVertexBuffer9* made = makeVertexBuffer(device, vertices);
        buffers.push_back(made);
        return made;
    }

    static constexpr std::size_t kMostVertices = 800;

    HWND window;
    // Written again for several draws of a frame.
    IDirect3DVertexBuffer9* rewritten = nullptr;
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::vector<IDirect3DVertexBuffer9*> buffers;
};

// The calls of one random frame, made on every drawer alike.
void drawRandomFrame(std::mt19937& random, std::vector<Drawer*>& drawers, int frame) {
    std::uniform_real_distribution<float> unit(0, 1);
    auto coordinate = [&] { return unit(random) * 2.6f - 1.3f; }; // a little past the edges
    // Depths from a few values, so that many primitives meet at one depth.
    auto depth = [&] { return float(int(unit(random) * 5)) / 5.0f + 0.05f; };
    auto vertex = [&](float cx, float cy, float spread) {
        return TestVertex{cx + (unit(random) - 0.5f) * spread,
                          cy + (unit(random) - 0.5f) * spread,
                          depth(),
                          unit(random),
                          unit(random),
                          unit(random)};
    };
    const D3DCOLOR background = frame % 2 == 0 ? 0 : 0x00102030;
    for (Drawer* d : drawers) {
        d->device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0);
        d->device->BeginScene();
        D3DXMATRIX identity;
        for (int i = 0; i < 4; ++i) {
            identity(i, i) = 1.0f;
        }
        d->device->SetTransform(D3DTS_VIEW, &identity);
        d->device->SetTransform(D3DTS_PROJECTION, &identity);
        d->device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
        D3DMATERIAL9 material{};
        material.Diffuse = material.Ambient = {1, 1, 1, 1};
        d->device->SetMaterial(&material);
    }
    for (int l = 0; l < 3; ++l) {
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_POINT;
        light.Diffuse = light.Ambient = {unit(random), unit(random), unit(random), 0};
        light.Position = {coordinate(), coordinate(), unit(random) - 0.5f};
        light.Range = 0.8f;
        light.Attenuation1 = 1.0f;
        for (Drawer* d : drawers) {
            d->device->SetLight(DWORD(l), &light);
            d->device->LightEnable(DWORD(l), TRUE);
        }
    }
    for (int draw = 0; draw < 40; ++draw) {
        const int kind = int(unit(random) * 6);
        std::vector<TestVertex> vertices;
        D3DPRIMITIVETYPE type = D3DPT_POINTLIST;
        UINT count = 0;
        const float cx = coordinate(), cy = coordinate();
        if (kind <= 1) {
            // Clouds of points, many on one pixel at one depth.
            const int points = 1 + int(unit(random) * (Drawer::kMostVertices - 1));
            for (int i = 0; i < points; ++i) {
                vertices.push_back(i % 7 == 3 ? vertices.back() : vertex(cx, cy, 0.4f));
            }
            count = UINT(points);
        } else {
            const int primitives = 1 + int(unit(random) * 40);
            const float spread = unit(random) < 0.3f ? 2.5f : 0.3f;
            type = kind == 2   ? D3DPT_TRIANGLESTRIP
                   : kind == 3 ? D3DPT_TRIANGLEFAN
                               : D3DPT_TRIANGLELIST;
            const int vertexCount = type == D3DPT_TRIANGLELIST ? 3 * primitives : primitives + 2;
            for (int i = 0; i < vertexCount; ++i) {
                vertices.push_back(vertex(cx, cy, spread));
            }
            count = UINT(primitives);
        }
        const bool depthTest = unit(random) < 0.8f;
        const bool lighting = unit(random) < 0.5f;
        const bool rectClear = unit(random) < 0.1f;
        const bool lockMidFrame = draw % 3 == 1;
        D3DRECT rects[2];
        for (D3DRECT& r : rects) {
            const int x = int(unit(random) * kWidth), y = int(unit(random) * kHeight);
            r = {x, y, x + int(unit(random) * 90), y + int(unit(random) * 40)};
        }
        for (Drawer* d : drawers) {
            if (rectClear) {
                d->device->Clear(2, rects, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00400000, 0.5f, 0);
            }
            d->device->SetRenderState(D3DRS_ZENABLE, depthTest ? D3DZB_TRUE : D3DZB_FALSE);
            d->device->SetRenderState(D3DRS_LIGHTING, lighting ? TRUE : FALSE);
            IDirect3DVertexBuffer9* buffer = nullptr;
            if (lockMidFrame) {
                // Rewriting a buffer drawn from earlier in the frame makes the device draw what
                // it has recorded first.
                buffer = d->rewritten;
                fillVertexBuffer(buffer, vertices);
            } else {
                buffer = d->buffer(vertices);
            }
            d->device->SetStreamSource(0, buffer, 0, sizeof(TestVertex));
            d->device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
            d->device->DrawPrimitive(type, 0, count);
        }
    }
    for (Drawer* d : drawers) {
        d->device->EndScene();
        d->device->Present(nullptr, nullptr, nullptr, nullptr);
    }
}

TEST(DrawOrderTest, OneThreadInCommandOrderDrawsWhatTheBandsDraw) {
    RecordingStore store;
    setWindowPresenter(&store);
    {
        Drawer alone(1, testWindow(0x2001), store);
        Drawer banded(3, testWindow(0x2002), store);
        std::vector<Drawer*> drawers = {&alone, &banded};
        std::mt19937 random(11);
        for (int frame = 0; frame < 12; ++frame) {
            drawRandomFrame(random, drawers, frame);
            const auto& one = store.window(alone.window).frame;
            const auto& bands = store.window(banded.window).frame;
            ASSERT_EQ(one.size(), bands.size());
            int differing = 0;
            for (std::size_t i = 0; i < one.size(); ++i) {
                differing += one[i] != bands[i] ? 1 : 0;
            }
            EXPECT_EQ(differing, 0) << "frame " << frame;
            EXPECT_EQ(store.changes[alone.window], store.changes[banded.window])
                << "frame " << frame;
        }
    }
    setWindowPresenter(nullptr);
}

} // namespace
