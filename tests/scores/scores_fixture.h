// The saved-data tests run without a window: a host that keeps the persisted state in memory and
// reports a fixed date, the framework's scripted machine for the clock, and the module start values
// before every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "framework/framework.h"
#include "scores/scores.h"
#include "tests/framework/zamp_fakes.h"

namespace scores_test {

class MemoryHost : public BBGame {
public:
    String state;
    int saves = 0;
    int loads = 0;
    int date[7] = {2026, 12, 13, 14, 5, 9, 321};

    void GetDate(Array<int> d) override {
        for (int i = 0; i < d.Length() && i < 7; ++i)
            d[i] = date[i];
    }
    String LoadState() override {
        ++loads;
        return state;
    }
    int SaveState(String s) override {
        state = s;
        ++saves;
        return 0;
    }
};

class ScoresTest : public ::testing::Test {
protected:
    MemoryHost host;

    void SetUp() override {
        static bool collectorReady = (gc_init_lists(), true);
        (void)collectorReady;
        zamp_test::InstallFakeMachine();
        zamp_test::machine.clock = 4321;
        bb_app__game = &host;
        zamp_ResetModule();
        zamp_InitSettings();
        bb_zamp_isOuya = 0;
        StartOver();
    }
    // A player with something in every part of the record: unusual settings (volumes 3 and 4,
    // sticks as reported, the frame-rate display on, 42 finished runs), a name, an identity and
    // every score set, negative ones included.
    void FillRecord() {
        for (int i = 0; i < kZampSettings; ++i)
            bb_zamp_ZAMP_Set[i] = (i * 37) % 200 - 50;
        bb_zamp_ZAMP_Set[0] = 3;
        bb_zamp_ZAMP_Set[1] = 4;
        bb_zamp_ZAMP_Set[5] = 42;
        bb_zamp_ZAMP_Set[11] = bb_zamp_ZAMP_Set[12] = 0;
        bb_zamp_ZAMP_Set[21] = 0; // overscan is cleared on load on this platform
        bb_zamp_ZAMP_Set[22] = 1;
        bb_zamp_ZAMP_Set[23] = 0; // screenshot mode is cleared on load
        const char name[] = "Feather Flap";
        for (int i = 0; i < kZampNameSize; ++i)
            bb_zamp_ZAMP_Username[i] = i < 12 ? name[i] - 32 : i;
        bb_zamp_ZAMP_UserIDA = 20250102;
        bb_zamp_ZAMP_UserIDB = 123456789;
        for (int m = 0; m < kZampScoreSize; ++m)
            bb_zamp_ZAMP_Score[m] = static_cast<int>((m * 7919LL) % 200003) - 1000;
    }

    // Everything back to how the program starts, as before the one load.
    void StartOver() {
        zamp_InitSettings();
        bb_scores_init();
        bb_zamp_ZAMP_GameNum = 520;
        bb_zamp_SetKeyword("ThePerchesComeInColourOrder");
        bb_zamp_ZAMP_DebugMode = 0;
        bb_zamp_ZAMP_ScreenshotMode = 0;
    }

    void TearDown() override {
        zamp_replay_target = nullptr;
        zamp_UseAppPlatform();
        bb_app__game = nullptr;
    }
};

// The record's text split at "|".
inline std::vector<std::string> Fields(const String& text) {
    std::vector<std::string> out;
    std::string s = text.ToUtf8();
    size_t start = 0;
    for (size_t bar; (bar = s.find('|', start)) != std::string::npos; start = bar + 1)
        out.push_back(s.substr(start, bar - start));
    out.push_back(s.substr(start));
    return out;
}

inline String Join(const std::vector<std::string>& fields) {
    std::string s;
    for (size_t i = 0; i < fields.size(); ++i)
        s += (i ? "|" : "") + fields[i];
    return String(s.c_str());
}

} // namespace scores_test
