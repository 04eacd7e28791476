// The headless display under the real device: a frame presented by Direct3D lands in the
// window's memory at the window's size, and a window that is gone takes no frames.

#include <gtest/gtest.h>

#include "platform/d3d9/Direct3DCreate9.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/win32/InstalledDisplay.h"
#include "platform/win32/WindowCreation.h"
#include "platform/win32/WindowSystemPresenter.h"

namespace {
// Runs a real device, and then the presenter on its own, against a 64 x 48 in-memory display. The
// fixture installs the display and the presenter before it creates the full-screen window, and
// takes them away only after that window is destroyed. Frames go from the device through the
// presenter to the display, where the tests read back the count and the pixels.
LRESULT CALLBACK plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

class HeadlessDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        setDisplayBackend(&display);
        setWindowPresenter(&presenter);
        window = createTopLevelWindow(plainProc, {PlacementKind::FullScreen, 0, 0, 0, "t"});
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        DestroyWindow(window);
        setWindowPresenter(nullptr);
        setDisplayBackend(nullptr);
    }
    HeadlessDisplay display{64, 48};
    WindowSystemPresenter presenter;
    HWND window = nullptr;
};

TEST_F(HeadlessDisplayTest, DevicePresentsIntoTheWindowAtItsClientSize) {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS params{};
    // Deliberately unlike the window's 64 x 48, so the frame has to be scaled on its way to the
    // display.
    params.BackBufferWidth = 1280;
    params.BackBufferHeight = 1024;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_FLIP;
    params.hDeviceWindow = window;
    params.Windowed = TRUE;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device),
              D3D_OK);
    // One flat colour stays the same under scaling, so each pixel can be compared exactly; the top
    // byte is masked out below.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00FF8000, 1.0f, 0);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(display.framesPresented(window), 1);
    const auto& frame = display.lastFrame(window);
    ASSERT_EQ(frame.size(), 64u * 48u);
    for (std::uint32_t pixel : frame)
        ASSERT_EQ(pixel & 0xFFFFFF, 0xFF8000u);
    device->Release();
    d3d->Release();
}

TEST_F(HeadlessDisplayTest, PresenterRefusesWindowsThatAreGoneOrNotSaverWindows) {
    int width = 0;
    int height = 0;
    EXPECT_TRUE(presenter.clientSize(window, width, height));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    std::uint32_t pixels[4] = {};
    FrameView frame{pixels, 2, 2, 2};
    // A 2 x 2 frame is accepted although the window is 64 x 48: present does not require the sizes
    // to match.
    EXPECT_TRUE(presenter.present(window, frame));
    EXPECT_FALSE(presenter.present(window, FrameView{nullptr, 2, 2, 2}));
    // A pitch of 1 pixel is shorter than the row of 2, so rows would overlap.
    EXPECT_FALSE(presenter.present(window, FrameView{pixels, 2, 2, 1}));
    HWND gone = window;
    DestroyWindow(window);
    // Cleared so that TearDown does not hand the destroyed handle to DestroyWindow again; the copy
    // in gone serves the checks below.
    window = nullptr;
    EXPECT_FALSE(presenter.clientSize(gone, width, height));
    EXPECT_FALSE(presenter.present(gone, frame));
    EXPECT_FALSE(presenter.clientSize(nullptr, width, height));
}
} // namespace
