#pragma once
// The processor's instruction set extensions that the device's loops have versions for. A loop
// runs its wide version only where these say so, and its portable one otherwise: both make the
// same pixels.
//
// The environment variable ORBITALIS_CPU_WITHOUT, a list of names separated by commas ("avx2",
// "bmi2", "avx512"), takes extensions away, so that the tests can run every portable version on a
// processor that has them all: "avx2" draws as a processor without AVX2 would.

namespace d3d9sw {

struct ProcessorFeatures {
    bool avx2 = false;
    bool bmi2 = false;   // with BMI1, which every processor with BMI2 has
    bool avx512 = false; // AVX-512F
};

// This processor's extensions less those the environment takes away; found once.
const ProcessorFeatures& processorFeatures();

// `found` less the extensions named in `without` (null or empty: none). Names are matched in
// full, in lower case; names of no extension are ignored.
ProcessorFeatures withoutFeatures(ProcessorFeatures found, const char* without);

} // namespace d3d9sw
