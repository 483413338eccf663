// The shared pseudo-random sequence: one 32-bit linear congruential
// generator whose whole state is bb_random_Seed. Code that steps the
// generator inline must use the same constants as bb_random_Rnd.
#pragma once

// Generator state (arithmetic modulo 2^32); 1234 at start, anyone may reseed.
extern int bb_random_Seed;

// Gives the module's global its initial value.
void bb_random_init();
// Advances the generator and returns the top 24 bits of the state times 2^-24: [0, 1).
float bb_random_Rnd();
// One step scaled from low towards high.
float bb_random_Rnd2(float low, float high);
// One step times range: [0, range) for a positive range.
float bb_random_Rnd3(float range);
