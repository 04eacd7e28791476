#include "math/Random.h"

#include <cstdint>

namespace {

// A linear congruential generator whose upper bits give the 15-bit values, the classic
// multiplier and increment of the C library's portable example. Unsigned arithmetic wraps.
std::uint32_t state = 1;

} // namespace

void seedRandom(unsigned int seed) {
    state = static_cast<std::uint32_t>(seed);
}

int nextRandom15() {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

float rand01() {
    return static_cast<float>(nextRandom15()) / 32767.0f;
}
