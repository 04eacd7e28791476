#pragma once
// Counts every allocation of the process: a binary linked with this replaces the global
// allocation functions, so a test or a benchmark can show that a path allocates nothing.

// Calls of operator new so far, on any thread.
long allocationCount();
