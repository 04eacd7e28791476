#pragma once
// The kernels (portable, AVX2, and for the lighting AVX-512) of one of the device's loops that
// this processor runs, so that a test holds every one of them to the same expectations on one
// machine.

#include <type_traits>
#include <vector>

#include "platform/d3d9/backend/Lighting.h"

template <class Kernel> std::vector<Kernel> kernelsOfThisProcessor() {
    std::vector<Kernel> every = {Kernel::Portable, Kernel::Avx2};
    if constexpr (std::is_same_v<Kernel, d3d9sw::LightingKernel>) {
        every.push_back(Kernel::Avx512);
    }
    std::vector<Kernel> kernels;
    for (Kernel k : every) {
        if (runs(k)) {
            kernels.push_back(k);
        }
    }
    return kernels;
}
