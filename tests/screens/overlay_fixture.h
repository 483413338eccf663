// What the overlay screens' tests share: the zamp module on the fake machine with a recording replay
// target (tests/framework), effects 98 and 99 loaded with silent samples on OpenAL's null device so
// the tests can tell which effects an update played, and a host that keeps every saved state.
#pragma once

#include "tests/support/record_field.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "audio/audio.h"
#include "scores/record.h"
#include "screens/screens.h"
#include "tests/framework/zamp_fakes.h"

namespace overlay_test {

using zamp_test::machine;

// The host side the screens reach: the persisted state and the window mode.
class RecordingHost : public BBGame {
public:
    std::vector<std::string> saved;
    struct Window {
        int width, height, flags;
    };
    std::vector<Window> windows;
    int width = 640, height = 480;

    int SaveState(String state) override {
        saved.push_back(state.ToUtf8());
        return 0;
    }
    int GetDeviceWidth() override { return width; }
    int GetDeviceHeight() override { return height; }
    void SetDeviceWindow(int w, int h, int flags) override {
        windows.push_back({w, h, flags});
        width = w;
        height = h;
    }
};

using td_test::RecordField;

class OverlayTest : public zamp_test::ZampTest {
protected:
    RecordingHost host;
    int lastChannel = 0;

    void SetUp() override {
        ZampTest::SetUp();
        bb_app__game = &host;
        zamp_InitRecord();
        bb_zamp_ZAMP_GameNum = 520;
        static gxtkAudio* device = [] {
            setenv("ALSOFT_DRIVERS", "null", 1);
            return new gxtkAudio();
        }();
        bb_audio_SetAudioDevice(device);
        for (int slot : {98, 99}) {
            c_Sound* sound = (new c_Sound)->m_new(Silence());
            gc_assign(bb_zamp_ZAMP_SFX[slot], sound);
        }
        lastChannel = bb_zamp_ZAMP_LChan;
    }
    void TearDown() override {
        bb_app__game = nullptr;
        ZampTest::TearDown();
    }

    // One update as the game runs an overlay: a fresh display list, the pointer and the controls,
    // then the screen.
    void Update(int (*screen)()) {
        bb_zamp_Sprtup = 0;
        bb_zamp_ResetDraw();
        zamp_UpdatePointer();
        bb_zamp_DoControls();
        screen();
    }

    // The effect slots played since the last call, in order.
    std::vector<int> Effects() {
        std::vector<int> played;
        while (lastChannel != bb_zamp_ZAMP_LChan) {
            lastChannel = (lastChannel + 1) % kZampEffectChannels;
            gxtkSample* sample = bb_audio_device->channels[lastChannel].sample;
            for (int slot : {98, 99}) {
                if (sample == bb_zamp_ZAMP_SFX[slot]->m_sample) played.push_back(slot);
            }
        }
        return played;
    }

    static void Hold(int code, bool down = true) { machine.down[code] = down; }
    // The left button at (x, y); before any render a window pixel is one virtual unit (800 x 600).
    static void Pointer(bool down, float x = 0, float y = 0) {
        machine.down[1] = machine.down[384] = down;
        machine.mouseX = machine.touchX[0] = x;
        machine.mouseY = machine.touchY[0] = y;
    }
    // A font in slot 99 so that text leaves glyph records.
    static void LoadFakeFont() {
        FakeImage(99, 128);
        bb_zamp_ZAMP_Font = 99;
    }
    // The characters drawn as glyphs at height y this update, in order (spaces draw nothing).
    static std::string GlyphsAt(float y) {
        std::string text;
        for (const float* r : Records(kZampCmdImage)) {
            if (r[10] == 99 && std::fabs(r[12] - y) < 0.01f) text += static_cast<char>(r[13] + 32);
        }
        return text;
    }
    // The records of the current update with command cmd.
    static std::vector<const float*> Records(int cmd) {
        std::vector<const float*> out;
        for (int i = 0; i < bb_zamp_Sprtup; ++i) {
            if (Record(i)[9] == static_cast<float>(cmd)) out.push_back(Record(i));
        }
        return out;
    }

private:
    static gxtkSample* Silence() {
        static short quiet[64] = {};
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, quiet, sizeof quiet, 22050);
        return new gxtkSample(buffer);
    }
};

// Keys of the keyboard block.
constexpr int kKeyUp = 38, kKeyDown = 40, kKeyLeft = 37, kKeyRight = 39;
constexpr int kKeyZ = 90, kKeyX = 88, kKeyC = 67, kKeyV = 86, kKeyEnter = 13, kKeyEscape = 27;

} // namespace overlay_test
