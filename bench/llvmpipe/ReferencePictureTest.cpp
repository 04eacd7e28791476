// The yardstick must draw the picture the device draws, or the comparison of their costs means
// nothing: llvmpipe_reference, lighting each draw only with the lights that reach it, must give
// the same pixels as lighting every vertex with every light, and as many lit pixels as the
// software device drawing the same frame of the same scene (within the few pixels the two
// rasterization rules place differently). Skipped without a display.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/DeviceScene.h"
#include "platform/frame/WindowPresenter.h"

namespace {

// Keeps the lit pixels of the last frame.
class CountingPresenter : public WindowPresenter {
public:
    bool clientSize(HWND, int& w, int& h) override {
        w = 1280;
        h = 1024;
        return true;
    }
    bool present(HWND, const FrameView& frame) override {
        lit = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                lit +=
                    frame.pixels[std::size_t(y) * std::size_t(frame.pitch) + std::size_t(x)] != 0;
        return true;
    }
    long lit = 0;
};

struct ReferencePicture {
    long lit = -1;
    std::string hash;
};

ReferencePicture referencePicture(int bodies, int frame, bool everyLight) {
    const std::string command = std::string("LIBGL_ALWAYS_SOFTWARE=1 '") + REFERENCE_PATH + "' " +
                                std::to_string(bodies) + " --lit-pixels " + std::to_string(frame) +
                                (everyLight ? " --every-light" : "") + " 2>/dev/null";
    ReferencePicture picture;
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr)
        return picture;
    char hash[64] = "";
    if (std::fscanf(output, "lit %ld hash %63s", &picture.lit, hash) == 2)
        picture.hash = hash;
    pclose(output);
    return picture;
}

TEST(ReferencePictureTest, CulledLightsGiveTheSamePictureAsTheDevice) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "no DISPLAY: the window tests run under scripts/test.sh (xvfb-run)";
    constexpr int kFrame = 100;
    for (int bodies : {11, 101}) {
        SCOPED_TRACE(std::to_string(bodies) + " bodies");
        const ReferencePicture culled = referencePicture(bodies, kFrame, false);
        const ReferencePicture every = referencePicture(bodies, kFrame, true);
        ASSERT_GT(culled.lit, 0) << "the reference drew nothing: is there GLX on the display?";
        EXPECT_EQ(culled.hash, every.hash);
        EXPECT_EQ(culled.lit, every.lit);

        CountingPresenter presenter;
        synthetic::DeviceScene scene(bodies, presenter, 1);
        scene.frame(kFrame - 1); // from the second frame on, every light reaches every draw
        scene.frame(kFrame);
        std::printf("%d bodies: lit pixels %ld (llvmpipe), %ld (device)\n", bodies, culled.lit,
                    presenter.lit);
        EXPECT_NEAR(double(presenter.lit), double(culled.lit), 0.01 * double(culled.lit));
    }
}

} // namespace
