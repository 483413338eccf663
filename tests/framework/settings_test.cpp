// The settings array: start values, SetSet's read and range rules, and SetDefaults.
#include "framework/game_state.h"
#include "framework/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// The array as the program starts, before any test has run (it is constant-initialised,
// so it is already in place when this copy is made).
const std::vector<int> kAtLoad(std::begin(bb_zamp_ZAMP_Set), std::end(bb_zamp_ZAMP_Set));

// Every case leaves the array and the console switch as it found them.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        std::copy(std::begin(bb_zamp_ZAMP_Set), std::end(bb_zamp_ZAMP_Set), saved_);
        savedOuya_ = bb_zamp_isOuya;
    }
    void TearDown() override {
        std::copy(std::begin(saved_), std::end(saved_), bb_zamp_ZAMP_Set);
        bb_zamp_isOuya = savedOuya_;
    }
    static int StartValue(int slot) { return slot <= 1 ? 7 : slot == 11 || slot == 12 ? 1 : 0; }

    int saved_[kZampSettings];
    int savedOuya_ = 0;
};

TEST_F(Settings, StartValuesAreTheDefaultsAndZeroElsewhere) {
    ASSERT_EQ(kAtLoad.size(), (size_t)kZampSettings);
    std::fill(std::begin(bb_zamp_ZAMP_Set), std::end(bb_zamp_ZAMP_Set), 99);
    zamp_InitSettings();
    for (int i = 0; i < kZampSettings; ++i) {
        EXPECT_EQ(kAtLoad[i], StartValue(i)) << "slot " << i << " at load";
        EXPECT_EQ(bb_zamp_ZAMP_Set[i], StartValue(i)) << "slot " << i << " after zamp_InitSettings";
    }
}

TEST_F(Settings, SetSetWritesReadsAndIgnoresIndexesOutOfRange) {
    EXPECT_EQ(bb_zamp_SetSet(5, 12), 12);
    EXPECT_EQ(bb_zamp_ZAMP_Set[5], 12);
    EXPECT_EQ(bb_zamp_SetSet(5, -3717), 12);
    EXPECT_EQ(bb_zamp_ZAMP_Set[5], 12);
    EXPECT_EQ(bb_zamp_SetSet(249, -4), -4);
    EXPECT_EQ(bb_zamp_ZAMP_Set[249], -4);

    bb_zamp_ZAMP_Set[250] = 33;
    bb_zamp_ZAMP_Set[255] = 34;
    for (int index : {-1, 250, 255, 256, 100000}) {
        EXPECT_EQ(bb_zamp_SetSet(index, 8), 0) << index;
    }
    EXPECT_EQ(bb_zamp_ZAMP_Set[250], 33);
    EXPECT_EQ(bb_zamp_ZAMP_Set[255], 34);
}

struct DefaultsCase {
    int ouya;
    int stickY, overscan;
};

TEST_F(Settings, SetDefaultsRestoresItsSlotsOnly) {
    for (DefaultsCase c : {DefaultsCase{0, 1, 0}, DefaultsCase{1, 0, 5}}) {
        bb_zamp_isOuya = c.ouya;
        std::fill(std::begin(bb_zamp_ZAMP_Set), std::end(bb_zamp_ZAMP_Set), 3);
        EXPECT_EQ(bb_zamp_SetDefaults(), 0);
        for (int i = 0; i < kZampSettings; ++i) {
            int expected = 3;
            if (i == 0 || i == 1) expected = 7;
            if (i == 11 || i == 12) expected = c.stickY;
            if (i == 21) expected = c.overscan;
            if (i == 22) expected = 0;
            EXPECT_EQ(bb_zamp_ZAMP_Set[i], expected) << "slot " << i << ", console mode " << c.ouya;
        }
    }
}

} // namespace
