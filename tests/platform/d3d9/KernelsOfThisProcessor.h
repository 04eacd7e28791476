#pragma once
// The kernels (portable, AVX2) of one of the device's loops that this processor runs, so that a
// test holds every one of them to the same expectations on one machine.

#include <vector>

template <class Kernel> std::vector<Kernel> kernelsOfThisProcessor() {
    std::vector<Kernel> kernels;
    for (Kernel k : {Kernel::Portable, Kernel::Avx2}) {
        if (runs(k)) {
            kernels.push_back(k);
        }
    }
    return kernels;
}
