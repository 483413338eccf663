// Numbered sound effects and the music tune of the zamp module.
//
// Effects play on the 32 effect channels in turn, at a slightly random pitch unless
// one is given, scaled by the effects volume (settings slot 1). The tune is an Ogg
// file of the game's folder on the music channel, at the music volume (slot 0).
#pragma once

#include "runtime/string.h"

class c_Sound;

constexpr int kZampSoundSlots = 100;
constexpr int kZampEffectChannels = 32;

// [SECTION] Effects: the loaded sounds by slot (null when empty) and the channel of the last one.
extern c_Sound* bb_zamp_ZAMP_SFX[kZampSoundSlots];
extern int bb_zamp_ZAMP_LChan;

// [SECTION] Tune: the name last started ("" at first) and 0 none, 1 playing, 2 paused.
extern String bb_zamp_ZAMP_LastTune;
extern int bb_zamp_ZAMP_MusicPlaying;

// The data-folder file of effect number n: "<game>/sfx/00n.wav", "<game>/sfx/0nn.wav" up to 69,
// "common/0nn.wav" from 70; numbers from 100 on have no file ("").
String zamp_EffectPath(int n);

// Empties the slot and loads effect file `file` (the slot's own number when -1) into it.
int bb_zamp_LoadSFX(int slot, int file = -1);
// Plays the slot on the next effect channel; pitch -1 picks a random rate (1 above slot 90).
int bb_zamp_PlaySFX(int slot, float pitch = -1.0f, float volume = 0.99f, float pan = 0.0f);

// Starts "<game>/sfx/<name>.ogg" on the music channel; "-1" replays the last tune. Flags 1 loops.
int bb_zamp_PlayTune(String name, int flags);
int bb_zamp_StopTune();
int bb_zamp_PauseTune();
int bb_zamp_ResumeTune();

// Start-up values of the globals above (called by the module's init).
void zamp_InitSound();
// Marks the sounds held by the slots (called from the module's roots).
void zamp_MarkSound();
