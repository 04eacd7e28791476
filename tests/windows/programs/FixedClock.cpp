// Linked into a copy of the saver for the Wine tests that need the same planet system on every
// run. Generation seeds its random sequence from the calendar clock in seconds. The C runtime's
// header makes time() an inline call of msvcrt's _time64 through the import's pointer, so a
// definition of time() would never be called; the pointer defined here, which the linker takes
// before the import library's, leads to a clock that stands still.

#include <ctime>

namespace {
// The second the Linux tests' fixed clock stands at: ten planets spread well around the star.
constexpr __time64_t kFixedSecond = 1000000000;

__time64_t __cdecl fixedTime64(__time64_t* out) {
    if (out != nullptr) {
        *out = kFixedSecond;
    }
    return kFixedSecond;
}
} // namespace

extern "C" {
void* __imp__time64 = reinterpret_cast<void*>(&fixedTime64);
}
