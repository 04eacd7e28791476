// Creation, reference counts and the failure codes of bad calls, which change nothing.

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

#include "tests/platform/d3d9/DeviceFixture.h"
#include "tests/support/WindowedParameters.h"

namespace {

D3DPRESENT_PARAMETERS systemParameters() {
    return windowedParameters(1280, 1024, true);
}

// Starts from arguments that end in success and spoils one thing at a time, so each failure code
// can be tied to a single cause.
TEST(Direct3DTest, CreationFailsWithDistinctCodes) {
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3D, nullptr);
    WindowFrameStore presenter;
    presenter.addWindow(testWindow(), 320, 200);
    D3DPRESENT_PARAMETERS p = systemParameters();
    // A non-null start value, never dereferenced, lets the check after the first failed creation
    // prove that the call wrote null.
    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(0x1);
    // Captures p by reference, so changes made to p between calls reach the next creation.
    auto create = [&](HWND window) {
        return direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device);
    };
    // The window and parameters are good here; with no presenter set, creation reports
    // D3DERR_NOTAVAILABLE rather than D3DERR_INVALIDCALL.
    setWindowPresenter(nullptr);
    EXPECT_EQ(create(testWindow()), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    setWindowPresenter(&presenter);
    // The presenter is set again, but it was only given the default test window, so this other
    // handle is refused.
    EXPECT_EQ(create(testWindow(0x2000)), D3DERR_INVALIDCALL);
    EXPECT_EQ(create(nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, testWindow(), 0, nullptr,
                                     &device),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(
        direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, testWindow(), 0, &p, nullptr),
        D3DERR_INVALIDCALL);
    // A colour format in the depth-stencil field must be refused; p is then rebuilt so that the
    // next creation succeeds.
    p.AutoDepthStencilFormat = D3DFMT_X8R8G8B8;
    EXPECT_EQ(create(testWindow()), D3DERR_INVALIDCALL);
    p = systemParameters();
    ASSERT_EQ(create(testWindow()), D3D_OK);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(direct3D->Release(), 0u);
    // The presenter is a local of this test, so it is unset before it goes out of scope.
    setWindowPresenter(nullptr);
}

TEST(Direct3DTest, FactoryReplacesTheSoftwareDevice) {
    // Static, so the lambda below can return it without a capture. The address is only compared,
    // never dereferenced.
    static IDirect3D9* const fake = reinterpret_cast<IDirect3D9*>(0x4242);
    setDirect3DFactory([](UINT) { return fake; });
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), fake);
    // A null factory brings the built-in object back. Left in place, the fake pointer would also
    // be handed to later tests that call Direct3DCreate9.
    setDirect3DFactory(nullptr);
    IDirect3D9* real = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(real, nullptr);
    EXPECT_NE(real, fake);
    real->Release();
}

// AddRef and Release return the new count, so each pair reads the count and leaves it unchanged.
// The first reads 3: the fixture's reference, the device's and the one just added.
TEST_F(DeviceFixture, ReferenceCountsOfEveryObject) {
    // The device holds its Direct3D object; bound buffers and surfaces are held while bound.
    EXPECT_EQ(direct3D->AddRef(), 3u);
    EXPECT_EQ(direct3D->Release(), 2u);
    EXPECT_EQ(device->AddRef(), 2u);
    EXPECT_EQ(device->Release(), 1u);

    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(72, 0, D3DFVF_XYZ | D3DFVF_NORMAL, D3DPOOL_DEFAULT,
                                         &buffer, nullptr),
              D3D_OK);
    EXPECT_EQ(buffer->AddRef(), 2u);
    EXPECT_EQ(buffer->Release(), 1u);
    ASSERT_EQ(device->SetStreamSource(0, buffer, 0, 24), D3D_OK);
    // Three holders: the test, the stream binding and this AddRef. Before binding, the same call
    // gave 2, and it does so again once the stream is set to null.
    EXPECT_EQ(buffer->AddRef(), 3u);
    EXPECT_EQ(buffer->Release(), 2u);
    ASSERT_EQ(device->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
    EXPECT_EQ(buffer->AddRef(), 2u);
    EXPECT_EQ(buffer->Release(), 1u);

    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device->CreateDepthStencilSurface(32, 32, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE,
                                                &surface, nullptr),
              D3D_OK);
    ASSERT_EQ(device->SetDepthStencilSurface(surface), D3D_OK);
    EXPECT_EQ(surface->AddRef(), 3u);
    EXPECT_EQ(surface->Release(), 2u);
    // This gives up the test's own reference, so the surface must not be used through this pointer
    // after the device goes.
    EXPECT_EQ(surface->Release(), 1u); // the device still holds it
    // Bound again so that the device holds both the buffer and the surface at the moment it is
    // destroyed.
    ASSERT_EQ(device->SetStreamSource(0, buffer, 0, 24), D3D_OK);

    // The system releases the device before its buffers and surface: they stay usable.
    EXPECT_EQ(device->Release(), 0u);
    device = nullptr;
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    // Reaching 0 shows that the destroyed device gave back its binding reference; otherwise 1
    // would remain. The Direct3D count below proves the same for the device's hold on its creator.
    EXPECT_EQ(buffer->Release(), 0u);
    EXPECT_EQ(direct3D->Release(), 0u);
    direct3D = nullptr;
}

TEST_F(DeviceFixture, NewBuffersAreZeroed) {
    // A particle ring only ever writes positions: its normals must start as zero, not garbage.
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(2500 * 24, D3DUSAGE_POINTS, D3DFVF_XYZ | D3DFVF_NORMAL,
                                         D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    void* data = nullptr;
    // Nothing has been written yet, so the 60000 bytes seen through this lock are exactly what
    // creation left there.
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    const auto* bytes = static_cast<const unsigned char*>(data);
    EXPECT_TRUE(std::all_of(bytes, bytes + 2500 * 24, [](unsigned char b) { return b == 0; }));
    buffer->Unlock();
    buffer->Release();
}

TEST_F(DeviceFixture, LockRangesAndSecondLocks) {
    // Four vertices of 24 bytes make 96 bytes, the limit that the ranges below are measured
    // against.
    IDirect3DVertexBuffer9* buffer = makeBuffer(std::vector<TestVertex>(4));
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(96, 1, &data, 0), D3DERR_INVALIDCALL); // past the end
    // The offset is inside the buffer but the end is not: 72 + 25 = 97, one byte past 96.
    EXPECT_EQ(buffer->Lock(72, 25, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(buffer->Lock(0, 0xffffffffu, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(buffer->Lock(0, 0, nullptr, 0), D3DERR_INVALIDCALL);
    // None of the refused locks may leave the buffer locked, so there is nothing to unlock, and
    // data must still be null.
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    EXPECT_EQ(data, nullptr);
    // 72 + 24 = 96 ends exactly at the end of the buffer, which is allowed.
    ASSERT_EQ(buffer->Lock(72, 24, &data, 0), D3D_OK);
    void* second = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &second, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    // The refused second lock did not count: one Unlock ended the only lock, so another has
    // nothing to end.
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    ASSERT_EQ(buffer->Lock(0, 0, &second, 0), D3D_OK);
    // Compares addresses from two separate locks, so the storage must stay in place between them.
    // The distance equals the first lock's offset.
    EXPECT_EQ(static_cast<char*>(data) - static_cast<char*>(second), 72);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    // A size of 0 locks from the offset to the end, as on the platform.
    void* rest = nullptr;
    ASSERT_EQ(buffer->Lock(24, 0, &rest, 0), D3D_OK);
    EXPECT_EQ(static_cast<char*>(rest) - static_cast<char*>(second), 24);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
}

// A vertex buffer that the device did not create, used only as a bad argument. It has no
// expectations, so a stray call would get gMock's default result and a warning, not a test
// failure.
class ForeignBuffer : public IDirect3DVertexBuffer9 {
public:
    MOCK_METHOD(ULONG, AddRef, (), (override));
    MOCK_METHOD(ULONG, Release, (), (override));
    MOCK_METHOD(HRESULT, Lock, (UINT, UINT, void**, DWORD), (override));
    MOCK_METHOD(HRESULT, Unlock, (), (override));
};

// Each bad call fails with its code, and the frame drawn around it is the frame drawn without.
TEST_F(DeviceFixture, BadCallsFailAndChangeNothing) {
    const std::vector<TestVertex> triangle = {at(10, 10, 0.5f), at(40, 10, 0.5f), at(10, 40, 0.5f)};
    IDirect3DVertexBuffer9* buffer = makeBuffer(triangle);
    IDirect3DVertexBuffer9* other = makeBuffer(triangle);
    // Sets the stream, format, material and lighting afresh, then runs `between` right before the
    // draw. A bad call that altered any of them would therefore show up in the pixels or make the
    // draw fail.
    auto frameWith = [&](const std::function<void()>& between) {
        beginFrame();
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_AMBIENT, 0x00336699);
        D3DMATERIAL9 material{};
        // Only ambient reflection is set, so the triangle's colour does not depend on the vertex
        // normals.
        material.Ambient = {1, 1, 1, 1};
        device->SetMaterial(&material);
        device->SetStreamSource(0, buffer, 0, 24);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
        between();
        EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
        return endFrame();
    };
    const std::vector<std::uint32_t> reference = frameWith([] {});
    // The legs are 30 pixels long and the slanted edge is not filled, so the rows hold 30, 29,
    // down to 1 pixels: 30 * 31 / 2 = 465. This also rules out comparing against an empty frame.
    ASSERT_EQ(countLit(reference), 465);

    ForeignBuffer foreign;
    D3DLIGHT9 spot{};
    spot.Type = D3DLIGHT_SPOT;
    // Has a range, but all three attenuation factors stay 0, so the divisor of the attenuation
    // formula would be 0 at every distance.
    D3DLIGHT9 noAttenuation{};
    noAttenuation.Type = D3DLIGHT_POINT;
    noAttenuation.Range = 5;
    const D3DRECT rect{0, 0, 8, 8};
    struct BadCall {
        const char* name;
        std::function<HRESULT()> call;
    };
    // These run inside the scene, after the good state is set. An entry that must change the
    // stream, lock or scene to provoke its failure puts it back before returning, because the draw
    // that follows has to match the reference.
    const std::vector<BadCall> calls = {
        {"draw more than the buffer holds",
         [&] { return device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2); }},
        {"draw from past the end", [&] { return device->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1); }},
        {"draw a huge count",
         [&] { return device->DrawPrimitive(D3DPT_POINTLIST, 0, 0xffffffffu); }},
        {"draw whose reach wraps past 2^64",
         [&] {
             // The last vertex is 0x80000001 + 3 * 0x80000000 - 1 = 2^33. Times a stride of 2^31
             // that is 2^64, which wraps to 0 in 64 bits; adding 24 bytes would then seem to fit
             // the 72-byte buffer.
             device->SetStreamSource(0, buffer, 0, 0x80000000u);
             const HRESULT hr = device->DrawPrimitive(D3DPT_TRIANGLELIST, 0x80000001u, 0x80000000u);
             device->SetStreamSource(0, buffer, 0, 24);
             return hr;
         }},
        {"points whose reach wraps past 2^64",
         [&] {
             // The last vertex is 0xffffffff + 0x20004 - 1 = 0x100020002. Times this stride it is
             // 2^64 + 4, which wraps to 4, so the end would look like byte 28 of 72.
             device->SetStreamSource(0, buffer, 0, 0xfffe0002u);
             const HRESULT hr = device->DrawPrimitive(D3DPT_POINTLIST, 0xffffffffu, 0x20004u);
             device->SetStreamSource(0, buffer, 0, 24);
             return hr;
         }},
        {"draw from an offset past the end",
         [&] {
             // In 32 bits 0xfffffff0 + 24 wraps to 8, which would pass a plain check against the
             // buffer size.
             device->SetStreamSource(0, buffer, 0xfffffff0u, 24);
             const HRESULT hr = device->DrawPrimitive(D3DPT_POINTLIST, 0, 1);
             device->SetStreamSource(0, buffer, 0, 24);
             return hr;
         }},
        {"draw lines", [&] { return device->DrawPrimitive(D3DPT_LINELIST, 0, 1); }},
        {"draw with no stream",
         [&] {
             device->SetStreamSource(0, nullptr, 0, 0);
             const HRESULT hr = device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
             device->SetStreamSource(0, buffer, 0, 24);
             return hr;
         }},
        {"draw with a short stride",
         [&] {
             // The format needs 24 bytes a vertex, three floats each for position and normal; a
             // stride of 12 covers only the position.
             device->SetStreamSource(0, buffer, 0, 12);
             const HRESULT hr = device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
             device->SetStreamSource(0, buffer, 0, 24);
             return hr;
         }},
        {"draw from a locked buffer",
         [&] {
             // The lock is held across the draw and released before returning, or the good draw in
             // frameWith would be refused too.
             void* data = nullptr;
             buffer->Lock(0, 0, &data, 0);
             const HRESULT hr = device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
             buffer->Unlock();
             return hr;
         }},
        {"draw outside a scene",
         [&] {
             // The scene is reopened for the draw and endFrame that follow, so this frame spans
             // two scenes and must still equal the reference.
             device->EndScene();
             const HRESULT hr = device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
             device->BeginScene();
             return hr;
         }},
        {"second BeginScene", [&] { return device->BeginScene(); }},
        {"Present inside a scene",
         [&] { return device->Present(nullptr, nullptr, nullptr, nullptr); }},
        {"foreign stream", [&] { return device->SetStreamSource(0, &foreign, 0, 24); }},
        {"second stream", [&] { return device->SetStreamSource(1, other, 0, 24); }},
        {"unknown vertex format", [&] { return device->SetFVF(0x42); }},
        {"null transform", [&] { return device->SetTransform(D3DTS_VIEW, nullptr); }},
        {"unknown transform",
         [&] {
             D3DMATRIX m{};
             return device->SetTransform(D3DTRANSFORMSTATETYPE(17), &m);
         }},
        {"null material", [&] { return device->SetMaterial(nullptr); }},
        {"null light", [&] { return device->SetLight(0, nullptr); }},
        {"spot light", [&] { return device->SetLight(0, &spot); }},
        {"light without attenuation", [&] { return device->SetLight(0, &noAttenuation); }},
        {"directional light",
         [&] {
             D3DLIGHT9 directional{};
             directional.Type = D3DLIGHTTYPE(3);
             // A direction is given so that the light cannot be refused merely for a zero one.
             directional.Direction = {0, 0, 1};
             return device->SetLight(0, &directional);
         }},
        {"enabling a light never set", [&] { return device->LightEnable(77, TRUE); }},
        {"depth function, never drawn with",
         [&] { return device->SetRenderState(D3DRENDERSTATETYPE(23), 4); }},
        {"unknown render state",
         [&] { return device->SetRenderState(D3DRENDERSTATETYPE(9999), 1); }},
        {"bad cull mode", [&] { return device->SetRenderState(D3DRS_CULLMODE, 7); }},
        {"clear rectangles from null",
         [&] { return device->Clear(1, nullptr, D3DCLEAR_TARGET, 0xffffff, 1, 0); }},
        {"clear nothing", [&] { return device->Clear(1, &rect, 0, 0xffffff, 1, 0); }},
        {"clear depth beyond 1",
         [&] { return device->Clear(1, &rect, D3DCLEAR_ZBUFFER, 0, 2, 0); }},
        {"null buffer result",
         [&] {
             // Size and format are valid, one 24-byte vertex with 0x12 being D3DFVF_XYZ |
             // D3DFVF_NORMAL, which leaves the null result pointer as the only reason to fail.
             return device->CreateVertexBuffer(24, 0, 0x12, D3DPOOL_DEFAULT, nullptr, nullptr);
         }},
        {"empty buffer",
         [&] {
             IDirect3DVertexBuffer9* made = nullptr;
             return device->CreateVertexBuffer(0, 0, 0x12, D3DPOOL_DEFAULT, &made, nullptr);
         }},
        {"null surface result",
         [&] {
             return device->CreateDepthStencilSurface(8, 8, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0,
                                                      TRUE, nullptr, nullptr);
         }},
        {"colour depth surface",
         [&] {
             IDirect3DSurface9* made = nullptr;
             return device->CreateDepthStencilSurface(8, 8, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                                      TRUE, &made, nullptr);
         }},
    };
    for (const BadCall& bad : calls) {
        // Checks two things for each entry: the return code, inside the frame, and then every
        // pixel of the finished frame. Both messages carry the entry's name, since all entries
        // fail at the same source lines.
        EXPECT_EQ(frameWith([&] { EXPECT_EQ(bad.call(), D3DERR_INVALIDCALL) << bad.name; }),
                  reference)
            << bad.name;
    }
}

TEST_F(DeviceFixture, ZeroPrimitivesDrawNothingAndSucceed) {
    beginFrame();
    IDirect3DVertexBuffer9* buffer = makeBuffer({at(1, 1, 0.5f)});
    device->SetStreamSource(0, buffer, 0, 24);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    // A zero count succeeds even though the single vertex in the buffer could not form a triangle.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0), D3D_OK);
    EXPECT_EQ(countLit(endFrame()), 0);
}

TEST_F(DeviceFixture, DrawsSeeTheBufferAsItWasWhenTheyWereMade) {
    const std::vector<TestVertex> first = {at(5, 5, 0.5f)};
    IDirect3DVertexBuffer9* buffer = makeBuffer(first);
    beginFrame();
    device->SetStreamSource(0, buffer, 0, 24);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    const TestVertex moved = at(50, 50, 0.5f);
    // Overwrites the very vertex that the first draw used, before the frame ends. A device that
    // put off reading vertices until then would light (50, 50) twice and (5, 5) not at all.
    std::memcpy(data, &moved, sizeof moved);
    buffer->Unlock();
    ASSERT_EQ(device->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3D_OK);
    const auto& frame = endFrame();
    EXPECT_EQ(pixel(frame, 5, 5), 0x00ffffffu);
    EXPECT_EQ(pixel(frame, 50, 50), 0x00ffffffu);
    EXPECT_EQ(countLit(frame), 2);
}

TEST_F(DeviceFixture, ClearRectanglesAndDepthClear) {
    // The second rectangle hangs over the frame's edge and must be clipped: columns 60 to 63 and
    // rows 62 to 63 remain, 4 * 2 pixels, next to 4 * 2 in the first.
    const D3DRECT rects[2] = {{0, 0, 4, 2}, {60, 62, 70, 70}};
    ASSERT_EQ(device->Clear(2, rects, D3DCLEAR_TARGET, 0x00123456, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const auto& frame = presenter.window(testWindow()).frame;
    EXPECT_EQ(countLit(frame), 8 + 4 * 2);
    EXPECT_EQ(pixel(frame, 3, 1), 0x00123456u);
    EXPECT_EQ(pixel(frame, 63, 63), 0x00123456u);
    // Depth cleared to 0: nothing passes less-or-equal but depth 0 itself.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // With lighting off and no colour in the vertex format, points come out white, as the pixel
    // check below expects.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // The point at depth 0.5 fails against 0, while the one at 0.0 passes by being equal; a strict
    // less-than test would light neither.
    draw(D3DPT_POINTLIST, {at(5, 5, 0.5f), at(6, 6, 0.0f)});
    const auto& second = endFrame();
    EXPECT_EQ(countLit(second), 1);
    EXPECT_EQ(pixel(second, 6, 6), 0x00ffffffu);
}

} // namespace
