#include "simulation/ProcessorSupport.h"

bool processorRunsAvx2() {
#if defined(__x86_64__)
    // GCC's check asks the processor, and the system whether it keeps the 256-bit registers
    // across task switches; the same on Linux and on Windows.
    return __builtin_cpu_supports("avx2");
#else
    // Other processors have no AVX2.
    return false;
#endif
}
