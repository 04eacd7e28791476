// Linked into a copy of the program for the end-to-end tests that need the same planet system on
// every run. Generation seeds its random sequence from the calendar clock in seconds; here that
// clock stands still. It is hidden, so only the program's own code sees it: the libraries the
// program loads (SDL, fontconfig) keep the real clock.

#include <ctime>

namespace {
// Any fixed second will do; this one gives ten planets spread well around the star.
constexpr std::time_t fixedSecond = 1000000000;
} // namespace

extern "C" __attribute__((visibility("hidden"))) std::time_t time(std::time_t* out) noexcept {
    if (out != nullptr) {
        *out = fixedSecond;
    }
    return fixedSecond;
}
