#pragma once
// The process's one pseudo-random sequence of 15-bit integers (0 to 32767). Planet generation
// seeds it from the clock and draws from it; particle emission continues the same sequence.

// Restarts the sequence. The planet system calls this with the current time; tests may call it
// to get a repeatable sequence.
void seedRandom(unsigned int seed);

// The next integer of the sequence, 0 to 32767.
int nextRandom15();

// The next integer of the sequence divided by 32767: a float in [0, 1], both ends included.
float rand01();
