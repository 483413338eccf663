// Particles and stars of the zamp module.
//
// A ring of 250 short-lived particles (sparks, smoke, bouncing bits, floating numbers) lives in the world
// array bb_zamp_part, 10 floats a record: 0 kind (0 free), 1..2 position, 3..4 velocity, 5 rotation,
// 6 rotation change, 7 life (also the alpha), 8 the number shown (kind 10), the bounce height (kind 3)
// or a random 0..15, 9 colour preset. bb_zamp_Buffer moves, draws and ages them at the end of every
// update. The star table bb_zamp_astar is refilled at random when a game starts, which is also what
// reseeds the shared generator from the clock.
#pragma once

constexpr int kZampParticles = 250;
constexpr int kZampParticleFloats = 10;
constexpr int kZampStars = 251;

// [SECTION] Particle ring: the slot used last; the next particle takes the one after it.
extern int bb_zamp_ZAMP_Partto;

// Starts a particle in the next ring slot; angle in degrees, 0 up, clockwise.
int bb_zamp_ThrowParticle(float x, float y, int kind, int colour, float angle, float speed);
// Moves, draws and ages every particle; called once per update by bb_zamp_Buffer.
int bb_zamp_DoParticles();
// Refills the star table after reseeding the shared generator from the clock.
int bb_zamp_ResetStars();

// Empties the ring (start-up).
void zamp_InitParticles();
