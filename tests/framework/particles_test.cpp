// Particles and stars: the ring, the random draws in order, motion, ageing, drawing and the star table.
#include "tests/framework/zamp_fakes.h"

#include "util/util.h"

using namespace zamp_test;

namespace {

class Particles : public ZampTest {
protected:
    void SetUp() override {
        ZampTest::SetUp();
        std::memset(&bb_zamp_part[0], 0, 2600 * sizeof(float));
        bb_random_Seed = 1234;
    }
    static float* P(int slot) { return &bb_zamp_part[slot * kZampParticleFloats]; }
};

TEST_F(Particles, The251stReplacesTheFirst) {
    for (int i = 0; i < 250; ++i)
        bb_zamp_ThrowParticle(static_cast<float>(i), 0, 4, 1, 0, 0);
    EXPECT_FLOAT_EQ(P(1)[1], 0);   // the first took slot 1
    EXPECT_FLOAT_EQ(P(0)[1], 249); // the 250th wrapped to slot 0
    bb_zamp_ThrowParticle(1000, 0, 4, 1, 0, 0);
    EXPECT_EQ(bb_zamp_ZAMP_Partto, 1);
    EXPECT_FLOAT_EQ(P(1)[1], 1000);
    EXPECT_FLOAT_EQ(P(2)[1], 1);
}

TEST_F(Particles, ThrowDrawsRandomNumbersInOrder) {
    struct Case {
        int kind;
    } cases[] = {{4}, {3}};
    for (const Case& c : cases) {
        bb_random_Seed = 777;
        float r1 = bb_random_Rnd(), r2 = bb_random_Rnd(), r3 = bb_random_Rnd(), r4 = bb_random_Rnd();
        bb_random_Seed = 777;
        bb_zamp_ThrowParticle(100, 200, c.kind, 6, 180, 3);
        float* p = P(bb_zamp_ZAMP_Partto);
        EXPECT_FLOAT_EQ(p[0], c.kind);
        EXPECT_NEAR(p[3], 0, 1e-6f);
        EXPECT_FLOAT_EQ(p[4], 3); // angle 180 points down
        EXPECT_FLOAT_EQ(p[5], 360 * r1);
        EXPECT_FLOAT_EQ(p[6], 6 * r2 - 3);
        EXPECT_FLOAT_EQ(p[7], 1);
        if (c.kind == 3) {
            EXPECT_FLOAT_EQ(p[8], 200 + 32 * r4 - 16); // the bounce height
        } else {
            EXPECT_FLOAT_EQ(p[8], std::floor(r3 * 15.99f));
        }
        EXPECT_FLOAT_EQ(p[9], 6);
    }
}

TEST_F(Particles, ThrownAtNinetyMovesRight) {
    bb_zamp_ThrowParticle(100, 200, 4, 1, 90, 2);
    bb_zamp_DoParticles();
    float* p = P(1);
    EXPECT_FLOAT_EQ(p[1], 102);
    EXPECT_NEAR(p[2], 200, 1e-4f);
    EXPECT_FLOAT_EQ(p[7], 1 - 0.015f);
    bb_zamp_DoParticles();
    EXPECT_FLOAT_EQ(p[1], 104);
}

TEST_F(Particles, NumberRisesFasterAndLivesFiftyUpdates) {
    bb_zamp_ZAMP_Font = 99;
    bb_zamp_ZAMP_ImgD[99] = 128;
    bb_zamp_ThrowParticle(400, 300, 10, 3, 0, 0);
    float* p = P(1);
    p[8] = 40;
    float y = 300;
    // Fifty steps of 0.02 use up the life; in single precision a residue of a few 1e-7 is left after
    // the fiftieth, so the record is freed in the update after it.
    for (int n = 1; n <= 51; ++n) {
        bb_zamp_Sprtup = 0;
        float v = p[4];
        bb_zamp_DoParticles();
        y += v;
        EXPECT_NEAR(p[2], y, 1e-3f) << n;
        EXPECT_NEAR(p[4], std::max(-0.02f * static_cast<float>(n), -0.35f), 1e-5f) << n;
        if (n == 1) {
            // "40" centred in yellow at size 0.3: two glyph records.
            ASSERT_EQ(bb_zamp_Sprtup, 2);
            EXPECT_FLOAT_EQ(Record(0)[13], '4' - 32);
            EXPECT_FLOAT_EQ(Record(1)[13], '0' - 32);
            EXPECT_FLOAT_EQ(Record(0)[3], 25.5f);
            EXPECT_FLOAT_EQ(Record(0)[4], 0.3f);
        }
        if (n == 50) {
            EXPECT_NEAR(p[7], 0, 1e-6f);
        }
        EXPECT_EQ(p[0], n <= 50 ? 10 : 0) << n;
    }
    EXPECT_FLOAT_EQ(p[7], 0);
}

TEST_F(Particles, BouncingBitIsThrownUpPastItsBounceHeight) {
    bb_zamp_ThrowParticle(400, 300, 3, 1, 180, 0);
    float* p = P(1);
    p[8] = 301; // the bounce height, just below
    p[4] = 2;
    bb_zamp_DoParticles();
    EXPECT_LE(p[4], -2.5f);
    EXPECT_GE(p[4], -4.0f);
}

TEST_F(Particles, ImageKindsDrawTheirFrameAtTheScreenPosition) {
    bb_zamp_ZAMP_ImgD[72] = 16;
    bb_zamp_scrx = 50;
    for (int i = 0; i < 5; ++i)
        bb_zamp_ThrowParticle(400, 300, 1, 4, 0, 0);
    bb_zamp_Sprtup = 0;
    bb_zamp_DoParticles();
    ASSERT_EQ(bb_zamp_Sprtup, 5);
    const float* r = Record(4); // slot 5
    EXPECT_FLOAT_EQ(r[10], 72);
    EXPECT_FLOAT_EQ(r[13], 5);
    EXPECT_NEAR(r[11], 350 + P(5)[3], 0.31f); // sways at most 0.3
    EXPECT_NEAR(r[4], 5 - 4 * 1.0f, 1e-6f);   // smoke grows as it fades
    EXPECT_FLOAT_EQ(r[2], 255);               // green preset
    EXPECT_FLOAT_EQ(r[1], 25.5f);
}

TEST_F(Particles, LeavingTheScreenFreesAtOnce) {
    struct Case {
        float x, y, angle;
        int kind;
    } cases[] = {
        {800 + 127, 300, 90, 4},  // crosses 128 units right of the edge
        {-127, 300, 270, 4},      // left
        {400, 600 + 127, 180, 4}, // below
        {400, -127, 0, 4},        // above
    };
    for (const Case& c : cases) {
        bb_zamp_ThrowParticle(c.x, c.y, c.kind, 1, c.angle, 2);
        float* p = P(bb_zamp_ZAMP_Partto);
        bb_zamp_DoParticles();
        EXPECT_EQ(p[0], 0) << c.x << "," << c.y;
    }
    bb_zamp_ThrowParticle(800 + 125, 300, 4, 1, 90, 2);
    bb_zamp_DoParticles();
    EXPECT_EQ(P(bb_zamp_ZAMP_Partto)[0], 4);
}

TEST_F(Particles, ResetStarsSeedsFromTheClock) {
    machine.clock = 5000;
    bb_zamp_ResetStars();
    EXPECT_EQ(bb_zamp_ZAMP_Seed, 5000);
    int seedAfter = bb_random_Seed;
    std::vector<float> first(&bb_zamp_astar[0], &bb_zamp_astar[0] + 2510);
    for (int i = 0; i < kZampStars; ++i) {
        const float* s = &bb_zamp_astar[i * 10];
        ASSERT_GE(s[0], 0);
        ASSERT_LE(s[0], 15);
        ASSERT_EQ(s[0], std::floor(s[0]));
        ASSERT_GE(s[1], -128);
        ASSERT_LT(s[1], 800 + 128);
        ASSERT_GE(s[3], 0.25f);
        ASSERT_LT(s[3], 0.9f);
        ASSERT_GE(s[6], -2);
        ASSERT_LT(s[6], 2);
    }
    // The generator starts from the clock advanced 21 steps, then six draws per star.
    bb_random_Seed = 5000;
    for (int i = 0; i < 21; ++i)
        bb_random_Rnd();
    float frame0 = std::floor(15.99f * bb_random_Rnd());
    EXPECT_FLOAT_EQ(bb_zamp_astar[0], frame0);
    for (int i = 0; i < 251 * 6 - 1; ++i)
        bb_random_Rnd();
    EXPECT_EQ(bb_random_Seed, seedAfter);
    bb_random_Seed = 1;
    bb_zamp_ResetStars();
    EXPECT_EQ(std::vector<float>(&bb_zamp_astar[0], &bb_zamp_astar[0] + 2510), first);
}

} // namespace
