/*
 * Detects the processor's extensions, strikes out those an environment variable names, and keeps
 * the result for the life of the process.
 */
#include "platform/d3d9/backend/ProcessorFeatures.h"

#include <cstdlib>
#include <cstring>

namespace d3d9sw {
namespace {

ProcessorFeatures ofThisProcessor() {
    // All flags start false and stay so on anything but x86-64.
    ProcessorFeatures found;
#if defined(__x86_64__)
    // GCC's checks ask the processor, and for AVX2 also whether the system keeps the 256-bit
    // registers across task switches.
    found.avx2 = __builtin_cpu_supports("avx2");
    found.bmi2 = __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    found.avx512 = found.avx2 && __builtin_cpu_supports("avx512f");
#endif
    return found;
}

} // namespace

ProcessorFeatures withoutFeatures(ProcessorFeatures found, const char* without) {
    if (without == nullptr) {
        return found;
    }
    const char* name = without;
    while (*name != '\0') {
        const std::size_t length = std::strcspn(name, ",");
        auto is = [&](const char* feature) {
            // Comparing lengths first keeps a mere prefix such as "avx" from matching "avx2".
            return length == std::strlen(feature) && std::strncmp(name, feature, length) == 0;
        };
        if (is("avx2")) {
            found.avx2 = false;
        } else if (is("bmi2")) {
            found.bmi2 = false;
        } else if (is("avx512")) {
            found.avx512 = false;
        }
        // Moves to the comma or the end; an empty name, as in "avx2,,bmi2", matches nothing and
        // the comma step still advances.
        name += length;
        if (*name == ',') {
            ++name;
        }
    }
    return found;
}

const ProcessorFeatures& processorFeatures() {
    // Initialised on the first call, once even if threads race to it; later changes to the
    // variable have no effect.
    static const ProcessorFeatures features =
        withoutFeatures(ofThisProcessor(), std::getenv("ORBITALIS_CPU_WITHOUT"));
    return features;
}

} // namespace d3d9sw
