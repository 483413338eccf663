// Numbered effects and the tune.
#include "framework/sound.h"

#include "audio/audio.h"
#include "framework/game_state.h"
#include "framework/settings.h"
#include "runtime/runtime.h"
#include "util/util.h"

// Effects, written by bb_zamp_LoadSFX and bb_zamp_PlaySFX.
c_Sound* bb_zamp_ZAMP_SFX[kZampSoundSlots];
// The first effect after start-up goes on channel 1, because PlaySFX advances this index before
// using it.
int bb_zamp_ZAMP_LChan = 0;

// The tune, written by the tune functions.
String bb_zamp_ZAMP_LastTune;
int bb_zamp_ZAMP_MusicPlaying = 0;

namespace {

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// A volume setting, kept within 0..10 in the table itself.
int VolumeSetting(int slot) {
    // Writes the clamped value back, so a setting of 14 reads as 10 here and stays 10 in the
    // table.
    int v = bb_zamp_ZAMP_Set[slot];
    v = v < 0 ? 0 : v > 10 ? 10 : v;
    bb_zamp_ZAMP_Set[slot] = v;
    return v;
}

} // namespace

String zamp_EffectPath(int n) {
    if (n <= 9) return String(bb_zamp_ZAMP_GameNum) + "/sfx/00" + String(n) + ".wav";
    if (n <= 69) return String(bb_zamp_ZAMP_GameNum) + "/sfx/0" + String(n) + ".wav";
    if (n <= 99) return String("common/0") + String(n) + ".wav";
    return String();
}

int bb_zamp_LoadSFX(int slot, int file) {
    // The slot is emptied before the file check, so a file number of 100 or more leaves it empty
    // and PlaySFX then plays nothing for it.
    gc_assign(bb_zamp_ZAMP_SFX[slot], nullptr);
    if (file == -1) file = slot;
    if (file >= 100) return 0;
    gc_assign(bb_zamp_ZAMP_SFX[slot], bb_audio_LoadSound(zamp_EffectPath(file)));
    return 0;
}

int bb_zamp_PlaySFX(int slot, float pitch, float volume, float pan) {
    float rate;
    if (pitch == -1.0f) {
        // The draw is made even when it is not used, so the shared sequence does not depend on the slot.
        float r = bb_random_Rnd();
        // Slots above 90 play at the plain rate 1; the rest get 0.7 plus 0.6 times the draw.
        rate = slot > 90 ? 1.0f : 0.7f + 0.6f * r;
    } else {
        rate = pitch;
    }
    rate = Clamp(rate, 0.4f, 3.0f);
    // With the effects setting at 10 the channel volume is at most 0.99 * 10 * 0.1 = 0.99; at
    // setting 5 it is 0.495.
    float factor = Clamp(volume, 0.0f, 0.99f);
    pan = Clamp(pan, -1.0f, 1.0f);
    // Read, and clamped back into the table, even when the slot turns out to be empty.
    int setting = VolumeSetting(1);

    c_Sound* sound = bb_zamp_ZAMP_SFX[slot];
    if (!sound) return 0;
    int c = (bb_zamp_ZAMP_LChan + 1) % kZampEffectChannels;
    bb_zamp_ZAMP_LChan = c;
    // Channels are reused in turn, so the 33rd effect in a row cuts off the first if that one is
    // still sounding.
    bb_audio_StopChannel(c);
    bb_audio_PlaySound(sound, c, 0);
    bb_audio_SetChannelRate(c, rate);
    bb_audio_SetChannelVolume(c, factor * (float)setting * 0.1f);
    bb_audio_SetChannelPan(c, pan);
    return 0;
}

int bb_zamp_PlayTune(String name, int flags) {
    if (name == String("-1") && bb_zamp_ZAMP_LastTune.Length() != 0) name = bb_zamp_ZAMP_LastTune;
    if (name.Length() == 0) return 0;
    bb_zamp_ZAMP_LastTune = name;
    String path = String(bb_zamp_ZAMP_GameNum) + "/sfx/" + name + ".ogg";
    // Only a playing tune is stopped first; a paused one (state 2) is not stopped before the new
    // tune starts.
    if (bb_zamp_ZAMP_MusicPlaying == 1) bb_audio_StopMusic();
    bb_audio_PlayMusic(path, flags);
    bb_zamp_ZAMP_MusicPlaying = 1;
    // Setting 10 gives 0.999 and setting 0 gives silence.
    bb_audio_SetMusicVolume((float)VolumeSetting(0) * 0.0999f);
    return 0;
}

int bb_zamp_StopTune() {
    bb_audio_StopMusic();
    // Clears the state whatever it was, so a later ResumeTune does nothing.
    bb_zamp_ZAMP_MusicPlaying = 0;
    return 0;
}

int bb_zamp_PauseTune() {
    if (bb_zamp_ZAMP_MusicPlaying == 1) {
        bb_zamp_ZAMP_MusicPlaying = 2;
        bb_audio_PauseMusic();
    }
    return 0;
}

int bb_zamp_ResumeTune() {
    if (bb_zamp_ZAMP_MusicPlaying == 2) {
        bb_zamp_ZAMP_MusicPlaying = 1;
        bb_audio_ResumeMusic();
    }
    return 0;
}

void zamp_InitSound() {
    for (c_Sound*& slot : bb_zamp_ZAMP_SFX)
        gc_assign(slot, nullptr);
    bb_zamp_ZAMP_LChan = 0;
    bb_zamp_ZAMP_LastTune = String();
    bb_zamp_ZAMP_MusicPlaying = 0;
}

void zamp_MarkSound() {
    for (c_Sound* sound : bb_zamp_ZAMP_SFX)
        gc_mark_q(sound);
}
