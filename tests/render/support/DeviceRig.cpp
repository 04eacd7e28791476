/*
 * Implements a Direct3D that records instead of drawing. The constructor publishes the rig through
 * activeRig and installs rigFactory, so a renderer's start request reaches this rig, which hands
 * out its own mocks. The mock defaults append a text to the log, keep copies of the arguments
 * tests look at and report success. Stream, light and enable calls build up state that
 * DrawPrimitive then copies into a DrawnBatch. Only one rig can be in use at a time, because the
 * factory and activeRig are shared by the whole process.
 */
#include "tests/render/support/DeviceRig.h"

#include <sstream>

#include "platform/d3d9/Direct3DCreate9.h"

using testing::_;

namespace {
// The factory is a plain function without a context argument, so it finds its rig through this
// pointer.
DeviceRig* activeRig = nullptr;
// Only the address is used, as a distinct non-null window handle.
int windowObjectStandIn = 0;

IDirect3D9* rigFactory(UINT sdkVersion);

// Writes each part followed by a space and then drops the last space, so line("SetRenderState", 7,
// 1) gives "SetRenderState 7 1". At least one part is needed, because pop_back requires a
// non-empty string.
template <typename... Parts> std::string line(const Parts&... parts) {
    std::ostringstream text;
    ((text << parts << ' '), ...);
    std::string result = text.str();
    result.pop_back();
    return result;
}

// Addresses change from run to run, so the log records only whether a pointer was null.
std::string pointerName(const void* pointer) {
    return pointer == nullptr ? "null" : "ptr";
}
} // namespace

HWND testWindowHandle() {
    return reinterpret_cast<HWND>(&windowObjectStandIn);
}

namespace {
IDirect3D9* rigFactory(UINT sdkVersion) {
    // Version and log line are recorded before availability is looked at, so a refused start still
    // shows in the log. The returned object stays owned by the rig.
    activeRig->sdkVersionAsked = sdkVersion;
    activeRig->log.push_back(line("Direct3DCreate9", sdkVersion));
    return activeRig->direct3DUnavailable ? nullptr : &activeRig->direct3D;
}
} // namespace

DeviceRig::DeviceRig() : window(testWindowHandle()) {
    activeRig = this;
    setDirect3DFactory(&rigFactory);
    installDefaults();
}

DeviceRig::~DeviceRig() {
    // The factory goes first, so it is no longer installed when activeRig becomes null.
    setDirect3DFactory(nullptr);
    activeRig = nullptr;
}

// The renderer must be destroyed before the rig, since its releases run lambdas that write to the
// rig's log.
std::unique_ptr<Renderer> DeviceRig::makeRenderer() {
    return std::make_unique<Renderer>(&window);
}

// Returns a copy, so later calls do not change it. The position must not exceed the log's size; a
// position equal to the size gives an empty list.
CallLog DeviceRig::callsSince(std::size_t from) const {
    return CallLog(log.begin() + static_cast<std::ptrdiff_t>(from), log.end());
}

// Matches by address and returns null for a null pointer or a buffer this rig did not create.
FakeVertexBuffer* DeviceRig::bufferFor(const IDirect3DVertexBuffer9* buffer) const {
    for (const auto& fake : buffers) {
        if (fake.get() == buffer) {
            return fake.get();
        }
    }
    return nullptr;
}

// Uses ON_CALL rather than EXPECT_CALL, so no call is required and a test can replace single
// defaults later. The lambdas capture this, which is why the rig cannot be copied.
void DeviceRig::installDefaults() {
    ON_CALL(direct3D, Release()).WillByDefault([this] {
        log.push_back("Release direct3D");
        return 0u;
    });
    ON_CALL(direct3D, CreateDevice(_, _, _, _, _, _))
        .WillByDefault([this](UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags,
                              D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** result) {
            log.push_back(line("CreateDevice", adapter, type, flags));
            focusWindow = focus;
            // Copied by value, because the caller's structure need not outlive the call.
            presentParameters = *parameters;
            *result = &device;
            return D3D_OK;
        });

    ON_CALL(device, Release()).WillByDefault([this] {
        log.push_back("Release device");
        return 0u;
    });
    ON_CALL(device, GetDeviceCaps(_)).WillByDefault([this](D3DCAPS9* caps) {
        log.push_back("GetDeviceCaps");
        *caps = D3DCAPS9{};
        caps->MaxActiveLights = maxActiveLights;
        return D3D_OK;
    });
    ON_CALL(device, CreateVertexBuffer(_, _, _, _, _, _))
        .WillByDefault([this](UINT length, DWORD usage, DWORD format, D3DPOOL pool,
                              IDirect3DVertexBuffer9** result, HANDLE* shared) {
            log.push_back(
                line("CreateVertexBuffer", length, usage, format, pool, pointerName(shared)));
            // A positive count is used up by failures: 2 fails two calls and then succeeds. A
            // value of -1 is never decremented and so fails each time. The attempt is already
            // logged at this point.
            if (vertexBuffersToFail != 0) {
                if (vertexBuffersToFail > 0) {
                    --vertexBuffersToFail;
                }
                *result = nullptr;
                return D3DERR_OUTOFVIDEOMEMORY;
            }
            // Numbers only the buffers that were created, so the first success is "vb1" even after
            // failed attempts.
            const std::string name = "vb" + std::to_string(buffers.size() + 1);
            // Held through unique_ptr, so pointers already handed out stay valid when the vector
            // grows. Buffers remain here after their release, and tests can still inspect them.
            buffers.push_back(std::make_unique<FakeVertexBuffer>(log, name, length, usage));
            *result = buffers.back().get();
            return D3D_OK;
        });
    ON_CALL(device, CreateDepthStencilSurface(_, _, _, _, _, _, _, _))
        .WillByDefault([this](UINT width, UINT height, D3DFORMAT format,
                              D3DMULTISAMPLE_TYPE multisample, DWORD quality, BOOL discard,
                              IDirect3DSurface9** result, HANDLE* shared) {
            log.push_back(line("CreateDepthStencilSurface", width, height, format, multisample,
                               quality, discard, pointerName(shared)));
            *result = &surface;
            return D3D_OK;
        });
    ON_CALL(device, SetDepthStencilSurface(_)).WillByDefault([this](IDirect3DSurface9* s) {
        // The rig's own surface is logged by name, which tells it apart from another pointer or
        // null.
        log.push_back(line("SetDepthStencilSurface", s == &surface ? "surface" : pointerName(s)));
        return D3D_OK;
    });
    ON_CALL(device, SetRenderState(_, _))
        .WillByDefault([this](D3DRENDERSTATETYPE state, DWORD value) {
            log.push_back(line("SetRenderState", state, value));
            return D3D_OK;
        });
    ON_CALL(device, Clear(_, _, _, _, _, _))
        .WillByDefault([this](DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour,
                              float z, DWORD stencil) {
            log.push_back(line("Clear", count, pointerName(rects), flags, colour, z, stencil));
            return D3D_OK;
        });
    ON_CALL(device, BeginScene()).WillByDefault([this] {
        log.push_back("BeginScene");
        return D3D_OK;
    });
    ON_CALL(device, EndScene()).WillByDefault([this] {
        log.push_back("EndScene");
        return D3D_OK;
    });
    ON_CALL(device, Present(_, _, _, _))
        .WillByDefault(
            [this](const RECT* source, const RECT* dest, HWND override, const RGNDATA* dirty) {
                log.push_back(line("Present", pointerName(source), pointerName(dest),
                                   pointerName(override), pointerName(dirty)));
                return D3D_OK;
            });
    ON_CALL(device, SetTransform(_, _))
        .WillByDefault([this](D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
            log.push_back(line("SetTransform", state));
            // Only the view and projection matrices are kept, each overwritten by the next call;
            // other states are just logged. The cast assigns the D3DMATRIX base part of the
            // D3DXMATRIX.
            if (state == D3DTS_VIEW) {
                static_cast<D3DMATRIX&>(view) = *matrix;
            } else if (state == D3DTS_PROJECTION) {
                static_cast<D3DMATRIX&>(projection) = *matrix;
            }
            return D3D_OK;
        });
    ON_CALL(device, SetMaterial(_)).WillByDefault([this](const D3DMATERIAL9* m) {
        log.push_back("SetMaterial");
        material = *m;
        return D3D_OK;
    });
    ON_CALL(device, SetLight(_, _)).WillByDefault([this](DWORD index, const D3DLIGHT9* light) {
        log.push_back(line("SetLight", index));
        // A light stays stored until the same index is set again, so it carries over to later
        // draws.
        lights[index] = *light;
        return D3D_OK;
    });
    ON_CALL(device, LightEnable(_, _)).WillByDefault([this](DWORD index, BOOL enable) {
        log.push_back(line("LightEnable", index, enable));
        // Switching a light off stores FALSE and keeps the entry, so the draw code has to test the
        // value and not just the key.
        enabledLights[index] = enable;
        return D3D_OK;
    });
    ON_CALL(device, SetStreamSource(_, _, _, _))
        .WillByDefault(
            [this](UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
                const FakeVertexBuffer* fake = bufferFor(buffer);
                log.push_back(line("SetStreamSource", stream,
                                   fake != nullptr ? fake->name() : pointerName(buffer), offset,
                                   stride));
                // One binding is remembered whatever the stream number, and the next draw reads
                // from it.
                boundStream = buffer;
                return D3D_OK;
            });
    ON_CALL(device, SetFVF(_)).WillByDefault([this](DWORD format) {
        log.push_back(line("SetFVF", format));
        return D3D_OK;
    });
    ON_CALL(device, DrawPrimitive(_, _, _))
        .WillByDefault([this](D3DPRIMITIVETYPE type, UINT start, UINT count) {
            log.push_back(line("DrawPrimitive", type, start, count));
            const FakeVertexBuffer* fake = bufferFor(boundStream);
            // Misuse fails the test through an expectation, but the call still returns D3D_OK, so
            // the code under test carries on.
            EXPECT_NE(fake, nullptr) << "drawn without a buffer of this device bound";
            if (fake != nullptr) {
                EXPECT_FALSE(fake->isLocked()) << fake->name() << " drawn while locked";
                std::vector<DWORD> on;
                // The map is ordered by index, so the list comes out ascending: 0 on, 1 off and 2
                // on gives 0, 2.
                for (const auto& [index, enabled] : enabledLights) {
                    if (enabled) {
                        on.push_back(index);
                    }
                }
                // Copies the whole buffer, not just the drawn vertices, together with the lights,
                // so later writes cannot alter what this draw recorded.
                draws.push_back(DrawnBatch{
                    type, start, count, fake->name(),
                    std::vector<unsigned char>(fake->bytes(), fake->bytes() + fake->length()),
                    lights, on});
            }
            return D3D_OK;
        });
}
