#pragma once
// What the processor the program runs on can do, for the step's arithmetic to pick its fastest
// version. Kept in a file of its own, so that the tests can link an answer of their own in its
// place and hold every version to the same numbers on one machine.

// Whether the processor, and the system under it, run AVX2 instructions (256-bit vectors of
// whole numbers and floats).
bool processorRunsAvx2();
