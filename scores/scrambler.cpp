// The scrambler that protects score submissions: a running shift through a 64-entry table derived
// from the keyword and the game number, over the printable ASCII alphabet. The score server undoes it
// with the same keyword, game number and alphabet.
#include <cstdint>
#include <cstdlib>

#include "framework/game_state.h"
#include "scores/record.h"

// The table, rebuilt from the keyword and the game number; all zero (no shift) until then.
int bb_zamp_ZAMP_Scramble[kZampScrambleSize];

int bb_zamp_Rescramble() {
    const int length = bb_zamp_ZAMP_Keyword.Length();
    if (length == 0 || bb_zamp_ZAMP_GameNum <= 0) return 0;
    for (int i = 0; i < kZampScrambleSize; ++i) {
        bb_zamp_ZAMP_Scramble[i] = ZampScrambleEntry(i, bb_zamp_ZAMP_Keyword[i % length], bb_zamp_ZAMP_GameNum);
    }
    return 0;
}

int bb_zamp_SetKeyword(String keyword) {
    bb_zamp_ZAMP_Keyword = keyword;
    return bb_zamp_Rescramble();
}

int bb_zamp_SetGameNumber(int number) {
    // Negated as 32-bit values wrap, so the most negative number stays negative and keys nothing.
    bb_zamp_ZAMP_GameNum = number < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(number)) : number;
    return bb_zamp_Rescramble();
}

String bb_zamp_Scramble(String text) {
    const int n = text.Length();
    if (n == 0) return text;
    Char* out = nullptr;
    String scrambled = String::Uninitialised(n, &out);
    int a = 0;
    for (int i = 0; i < n; ++i) {
        a = (a + bb_zamp_ZAMP_Scramble[i % kZampScrambleSize]) % kZampScrambleAlphabet;
        int c = text[i];
        int offset = c >= kZampScrambleBase && c < kZampScrambleBase + kZampScrambleAlphabet
                         ? (a + c - kZampScrambleBase) % kZampScrambleAlphabet
                         : a;
        out[i] = static_cast<Char>(kZampScrambleBase + offset);
    }
    return scrambled;
}
