// A helper of the processor paths test: ticks of the saver's application (the step, the bodies
// moved, one frame drawn) at the settings in ./settings.txt, on a window of the back buffer's
// size, with no level-of-detail rule and so no dependence on time. Writes one line per Kth of
// N frames into frames.txt: the frame's number and a hash of its pixels.
// Usage: orbitalis_frame_hashes N K

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/frame/WindowPresenter.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/WindowCreation.h"
#include "shell/Application.h"
#include "shell/diagnostics/WinClass.h"

namespace {

class HashingPresenter : public WindowPresenter {
public:
    bool clientSize(HWND, int& width, int& height) override {
        width = 1280;
        height = 1024;
        return true;
    }
    bool present(HWND, const FrameView& frame) override {
        // FNV-1a over the rows' pixels.
        hash = 14695981039346656037ull;
        for (int y = 0; y < frame.height; ++y) {
            const std::uint32_t* row = frame.pixels + std::size_t(y) * std::size_t(frame.pitch);
            for (int x = 0; x < frame.width; ++x) {
                hash = (hash ^ (row[x] & 0xFFFFFFu)) * 1099511628211ull;
            }
        }
        return true;
    }
    std::uint64_t hash = 0;
};

LRESULT CALLBACK plainWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FRAMES EVERY\n", argv[0]);
        return 2;
    }
    const int frames = std::atoi(argv[1]);
    const int every = std::atoi(argv[2]);
    HashingPresenter presenter;
    setWindowPresenter(&presenter);
    HWND window = createTopLevelWindow(
        plainWindow, WindowPlacement{PlacementKind::FullScreen, 0, 1280, 1024, "Orbitalis"});
    WinClass wrapper(window);
    // Never freed, as in the program.
    auto* application = new Application();
    if (application->init(&wrapper) != 0) {
        std::fprintf(stderr, "the renderer did not come up\n");
        return 1;
    }
    std::FILE* out = std::fopen("frames.txt", "w");
    if (out == nullptr) {
        return 1;
    }
    for (int frame = 1; frame <= frames; ++frame) {
        unsigned char quitRequested = 0;
        application->step(quitRequested);
        if (frame % every == 0) {
            std::fprintf(out, "%d %016llx\n", frame,
                         static_cast<unsigned long long>(presenter.hash));
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
