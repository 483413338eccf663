// The fixture of the menu, pause and end-of-run tests: the zamp module at its start values on a
// scripted machine, a font and the icon pictures in their slots, a sound device that only notes
// which effects play, and helpers that press keys and the pointer over consecutive updates and
// read back what an update drew.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "framework/framework.h"
#include "game/my_game.h"
#include "scores/scores.h"
#include "screens/screens.h"
#include "tests/framework/zamp_fakes.h"

namespace screens_test {

using zamp_test::machine;

// Key codes the tests press.
constexpr int kUp = 38, kDown = 40, kZ = 90, kX = 88, kC = 67, kEscape = 27;

// The sound device: remembers the sample of every effect started and the music calls, plays nothing.
class NotingAudio : public gxtkAudio {
public:
    std::vector<gxtkSample*> started;
    int musicStops = 0, musicResumes = 0;
    int PlaySample(gxtkSample* sample, int, int) override {
        started.push_back(sample);
        return 0;
    }
    int StopChannel(int) override { return 0; }
    int SetVolume(int, float) override { return 0; }
    int SetPan(int, float) override { return 0; }
    int SetRate(int, float) override { return 0; }
    int StopMusic() override { return ++musicStops, 0; }
    int PauseMusic() override { return 0; }
    int ResumeMusic() override { return ++musicResumes, 0; }
};

class ScreenTest : public zamp_test::ZampTest {
protected:
    NotingAudio* audio = nullptr;
    c_MyGame* game = nullptr;
    gxtkSample* effect[100] = {};

    void SetUp() override {
        ZampTest::SetUp();
        setenv("ALSOFT_DRIVERS", "null", 1);
        static NotingAudio* device = new NotingAudio; // one OpenAL device for the whole program
        audio = device;
        audio->started.clear();
        audio->musicStops = audio->musicResumes = 0;
        bb_audio_SetAudioDevice(audio);
        for (int slot : {96, 98, 99}) {
            effect[slot] = new gxtkSample;
            gc_assign(bb_zamp_ZAMP_SFX[slot], (new c_Sound)->m_new(effect[slot]));
        }
        bb_zamp_ZAMP_Scale = 0.8f; // the 640 x 480 window shows the 800 x 600 screen
        bb_zamp_ZAMP_Font = 99;
        bb_zamp_ZAMP_ImgD[99] = 128;
        bb_zamp_ZAMP_ImgD[90] = 16;
        bb_zamp_ZAMP_ImgW[90] = bb_zamp_ZAMP_ImgH[90] = 128;
        bb_zamp_ZAMP_ImgD[68] = 4;
        bb_zamp_ZAMP_ImgD[69] = bb_zamp_ZAMP_ImgD[91] = 4;
        game = new c_MyGame;
        // The front end as the game sets it up at creation.
        bb_zamp_ZAMP_AllowName = 1;
        bb_zamp_ZAMP_MixControls = 1;
        bb_zamp_ZAMP_AllowMouseControl = 1;
        bb_zamp_HasQuit = 1;
    }

    // The effects started since the last call, by number (96, 98, 99), oldest first.
    std::vector<int> Effects() {
        std::vector<int> numbers;
        for (gxtkSample* s : audio->started)
            for (int slot : {96, 98, 99})
                if (s == effect[slot]) numbers.push_back(slot);
        audio->started.clear();
        return numbers;
    }

    // Holds a key down (true) or lets it go.
    static void Key(int code, bool down) { machine.down[code] = down; }
    // The left button held at a virtual-screen point (the fake window is 640 x 480: 0.8 pixels a unit).
    static void Press(float x, float y) {
        machine.down[1] = machine.down[384] = true;
        machine.mouseX = machine.touchX[0] = x * 0.8f;
        machine.mouseY = machine.touchY[0] = y * 0.8f;
    }
    static void Release() { machine.down[1] = machine.down[384] = false; }

    // The start of an update as the game runs it: a fresh display list, then the world services.
    static void BeginUpdate() {
        bb_zamp_Sprtup = 0;
        bb_zamp_ResetDraw();
        bb_zamp_UpdateWorld();
    }

    // The font glyphs the update drew, as text, in drawing order (spaces are not drawn).
    static std::string Glyphs() {
        std::string s;
        for (int i = 0; i < bb_zamp_Sprtup; ++i) {
            const float* r = Record(i);
            if (r[9] == kZampCmdImage && r[10] == 99) s += static_cast<char>(r[13] + 32);
        }
        return s;
    }
    // The records of one command the update wrote.
    static std::vector<const float*> Records(int command, int slot = -1) {
        std::vector<const float*> out;
        for (int i = 0; i < bb_zamp_Sprtup; ++i) {
            const float* r = Record(i);
            if (r[9] == command && (slot < 0 || r[10] == slot)) out.push_back(r);
        }
        return out;
    }
};

} // namespace screens_test
