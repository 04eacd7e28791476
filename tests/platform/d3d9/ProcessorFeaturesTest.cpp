// The extensions the device's loops may use: this processor's, less those ORBITALIS_CPU_WITHOUT
// names, which is how the suite runs every portable loop on a processor that has them all.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/d3d9/backend/Lighting.h"
#include "platform/d3d9/backend/ProcessorFeatures.h"
#include "platform/d3d9/backend/Rasterizer.h"

namespace {

using d3d9sw::ProcessorFeatures;

// Joins the set flags into one string, so a single comparison checks all three and a mismatch
// prints the names: {true, false, true} gives "avx2 avx512", no flags the empty string.
std::string describe(const ProcessorFeatures& f) {
    return std::string(f.avx2 ? "avx2 " : "") + (f.bmi2 ? "bmi2 " : "") +
           (f.avx512 ? "avx512" : "");
}

TEST(ProcessorFeatures, TheNamedExtensionsAreTakenAway) {
    // Set by hand rather than read from the processor, so the table gives the same results on
    // every machine.
    const ProcessorFeatures all{true, true, true};
    struct Case {
        const char* without;
        ProcessorFeatures left;
    };
    // A name counts only when it matches a whole entry between commas, in lower case: "avx",
    // "avx2x" and "AVX2" take nothing away. Null, empty entries and unknown names are passed over,
    // so "sse4,avx2" still removes avx2.
    const Case cases[] = {
        {nullptr, {true, true, true}},       {"", {true, true, true}},
        {"avx2", {false, true, true}},       {"bmi2", {true, false, true}},
        {"avx512", {true, true, false}},     {"bmi2,avx512", {true, false, false}},
        {"avx2,bmi2", {false, false, true}}, {",,avx2,", {false, true, true}},
        {"avx", {true, true, true}},         {"avx2x", {true, true, true}},
        {"AVX2", {true, true, true}},        {"sse4,avx2", {false, true, true}},
        {"avx512f", {true, true, true}},
    };
    for (const Case& c : cases) {
        const ProcessorFeatures left = d3d9sw::withoutFeatures(all, c.without);
        EXPECT_EQ(describe(left), describe(c.left)) << (c.without ? c.without : "(null)");
    }
    // Nothing is ever added.
    EXPECT_EQ(describe(d3d9sw::withoutFeatures(ProcessorFeatures{}, "avx2")), "");
}

// In the suite's runs without some wide loops, those loops never run.
TEST(ProcessorFeatures, TheEnvironmentDecidesWhichKernelsRun) {
    // When the variable is unset or holds none of the three names, no block below is entered and
    // the test passes without checking anything.
    const char* without = std::getenv("ORBITALIS_CPU_WITHOUT");
    const ProcessorFeatures& features = d3d9sw::processorFeatures();
    // The Avx512 lighting kernel must stop along with the Avx2 ones, even when only avx2 is named
    // and the avx512 flag may stay set. That leaves Portable as the fastest of both kinds.
    if (without != nullptr && std::strstr(without, "avx2") != nullptr) {
        EXPECT_FALSE(features.avx2);
        EXPECT_FALSE(d3d9sw::runs(d3d9sw::LightingKernel::Avx2));
        EXPECT_FALSE(d3d9sw::runs(d3d9sw::LightingKernel::Avx512));
        EXPECT_FALSE(d3d9sw::runs(d3d9sw::RasterKernel::Avx2));
        EXPECT_EQ(d3d9sw::fastestRasterKernel(), d3d9sw::RasterKernel::Portable);
        EXPECT_EQ(d3d9sw::fastestLightingKernel(), d3d9sw::LightingKernel::Portable);
    }
    if (without != nullptr && std::strstr(without, "bmi2") != nullptr) {
        EXPECT_FALSE(features.bmi2);
    }
    // Lighting may still fall back to Avx2 or Portable here, depending on the processor and the
    // other names, so the fastest kernel is only required not to be Avx512.
    if (without != nullptr && std::strstr(without, "avx512") != nullptr) {
        EXPECT_FALSE(features.avx512);
        EXPECT_FALSE(d3d9sw::runs(d3d9sw::LightingKernel::Avx512));
        EXPECT_NE(d3d9sw::fastestLightingKernel(), d3d9sw::LightingKernel::Avx512);
    }
}

} // namespace
