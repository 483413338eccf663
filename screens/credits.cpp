// The credits overlay: the entry table, its standard contents, and one update of the show.
#include "screens/credits.h"

#include "framework/framework.h"
#include "screens/backdrop.h"

// Credit entries
Array<String> bb_zamp_ZAMP_Cred;
int bb_zamp_ZAMP_Creds = 0;

// Where the show is
int bb_zamp_ZAMP_CredTickA = 0;
int bb_zamp_ZAMP_CredTickB = 0;

namespace {

constexpr int kLatch = 38; // the credits' closing latch in bb_zamp_kdis
constexpr int kComingUp = 17;

// Unified controls read here: the directions fast-forward, the actions and back close.
const int kFastControls[] = {0, 3, 5, 8};
const int kCloseControls[] = {10, 11, 12, 20};

// The standard entries: a heading and four lines each.
const char* const kDefaultCredits[13][5] = {
    {"Tumbledrift", "A game by", "the Tumbledrift team", "", ""},
    {"Made With", "the zamp framework", "and its own small engine", "", ""},
    {"Thanks", "to the framework's author", "for the tools", "and the patience", ""},
    {"Graphics", "Drawn in code", "by the Tumbledrift team", "", ""},
    {"Font", "Bandwidth", "a bitmap font", "made for this game", ""},
    {"Audio", "Sounds mixed", "with the project's", "own wave tools", ""},
    {"Sound Effects", "Generated", "by the project's", "effect maker", ""},
    {"Music", "Pages", "by the Tumbledrift team", "", ""},
    {"Supporters", "Everyone who tried", "the early builds", "", ""},
    {"Supporters", "Everyone who sent", "a score to the board", "", ""},
    {"Greetings", "to every player", "who landed", "on the fifth perch", ""},
    {"Thanks", "to friends and family", "for their help", "", ""},
    {"Thanks", "for playing", "", "", ""},
};

float Clamp01(float x) {
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

bool AnyPressed(const int* controls, int count) {
    for (int i = 0; i < count; ++i) {
        if (bb_zamp_PlayKey(controls[i], -2) != 0.0f) return true;
    }
    return false;
}

void MarkRoots() {
    gc_mark_q(bb_zamp_ZAMP_Cred);
}

// The fixed attribution texts in the top-left and bottom-right corners.
void Attributions(int W, int H) {
    static const String lines[5] = {"Tumbledrift", "a game by", "its makers", "made with", "zamp"};
    bb_zamp_SetSize(0.5f);
    bb_zamp_Text(96, 24, lines[0], 1, 1, 0, 0);
    bb_zamp_Text(96, 52, lines[1], 1, 1, 0, 0);
    bb_zamp_Text(96, 80, lines[2], 1, 1, 0, 0);
    bb_zamp_SetSize(1.0f);
    bb_zamp_DrawImg(90, 96, 128, 10);
    bb_zamp_SetSize(0.5f);
    bb_zamp_Text(static_cast<float>(W - 96), static_cast<float>(H - 128), lines[3], 1, 1, 0, 0);
    bb_zamp_SetSize(1.0f);
    bb_zamp_DrawImg(90, static_cast<float>(W - 96), static_cast<float>(H - 80), 9);
    bb_zamp_SetSize(0.5f);
    bb_zamp_Text(static_cast<float>(W - 96), static_cast<float>(H - 32), lines[4], 1, 1, 0, 0);
}

// The four rings around the centre, pulsing with the phase s and turning with the clock.
void Rings(float cx, float cy, float s, float ms) {
    bb_zamp_SetCol(255, 255, 255, 0.1f);
    bb_zamp_SetSize(1.9f * Clamp01(10 * s + 9));
    bb_zamp_DrawImg(91, cx, cy, 3);

    bb_zamp_SetCol(255, 255, 0, 0.4f);
    bb_zamp_SetSize(1.7f * Clamp01(10 * s + 8.5f));
    bb_zamp_SetRot(ms / 22);
    bb_zamp_DrawImg(91, cx, cy, 1);

    const float f = Clamp01(10 * s + 8);
    bb_zamp_SetCol(255, 128, 0, 0.4f);
    bb_zamp_SetSize(zamp_Sin(ms / 27.5f) * 1.5f * f, 1.5f * f);
    bb_zamp_SetRot(ms / 11.5f);
    bb_zamp_DrawImg(91, cx, cy, 0);

    bb_zamp_SetCol(0, 128, 255, 0.4f);
    bb_zamp_SetSize(1.3f * Clamp01(10 * s + 7.5f));
    bb_zamp_SetRot(-ms / 15);
    bb_zamp_DrawImg(91, cx, cy, 2);
}

} // namespace

int bb_zamp_AddCredit(String heading, String line1, String line2, String line3, String line4) {
    if (bb_zamp_ZAMP_Creds + 5 > kZampCreditMaxEntries * 5) return 0;
    const String lines[5] = {heading, line1, line2, line3, line4};
    for (int i = 0; i < 5; ++i)
        bb_zamp_ZAMP_Cred[bb_zamp_ZAMP_Creds + i] = lines[i];
    bb_zamp_ZAMP_Creds += 5;
    return 0;
}

int bb_zamp_DefaultCredits() {
    for (const auto& e : kDefaultCredits)
        bb_zamp_AddCredit(e[0], e[1], e[2], e[3], e[4]);
    return 0;
}

int bb_zamp_Credits() {
    const int W = bb_zamp_jscrw, H = bb_zamp_jscrh;
    const float cx = static_cast<float>(W / 2), cy = static_cast<float>(H / 2);

    // Each entry is on show for 360 phase steps; holding a direction runs five times as fast. The
    // cycle stops short of the last entry, the blank that marks the end.
    bb_zamp_ZAMP_CredTickA += AnyPressed(kFastControls, 4) ? 5 : 1;
    if (bb_zamp_ZAMP_CredTickA > 270) {
        bb_zamp_ZAMP_CredTickA -= 360;
        bb_zamp_ZAMP_CredTickB += 5;
    }
    if (bb_zamp_ZAMP_CredTickB >= bb_zamp_ZAMP_Creds - 5) bb_zamp_ZAMP_CredTickB = 0;

    zamp_OverlayBackdrop();

    // The press that opened the screen locked the latch; it must be released before one can close it.
    if (AnyPressed(kCloseControls, 4) || bb_zamp_mdAll > 0) {
        if (bb_zamp_kdis[kLatch] == 0) {
            bb_zamp_LockKeys();
            bb_zamp_ZAMP_OptCred = 0;
            bb_zamp_PlaySFX(99);
        }
    } else {
        bb_zamp_kdis[kLatch] = 0;
    }

    Attributions(W, H);

    const float ms = static_cast<float>(zamp_platform.millisecs());
    const float s = zamp_Sin(static_cast<float>(bb_zamp_ZAMP_CredTickA));
    Rings(cx, cy, s, ms);

    // The entry grows in as the phase leaves -90 degrees and shrinks away toward 270.
    const float a = Clamp01(10 * s + 6);
    bb_zamp_ResetDraw();
    bb_zamp_SetSize(0.75f * a);
    for (int i = 0; i < 5; ++i) {
        bb_zamp_Text(cx, cy + 32 * a * static_cast<float>(i - 2),
                     bb_zamp_ZAMP_Cred[bb_zamp_ZAMP_CredTickB + i], 1, 1, 0, 0);
    }

    // The headings still to come, fading out downwards. Without entries there is nothing to list.
    bb_zamp_ResetDraw();
    bb_zamp_SetSize(0.25f);
    if (bb_zamp_ZAMP_Creds > 0) {
        for (int k = 0; k < kComingUp; ++k) {
            bb_zamp_Alpha(Clamp01(static_cast<float>(16 - k) * 0.05f));
            const String& heading = bb_zamp_ZAMP_Cred[(bb_zamp_ZAMP_CredTickB + 5 * k) % bb_zamp_ZAMP_Creds];
            bb_zamp_Text(8, static_cast<float>(H - 192 + 12 * k), heading, 0, 0, 0, 0);
        }
    }

    // The list leaves the alpha at 0; the status lines are meant to be read.
    bb_zamp_ResetDraw();
    bb_zamp_SetSize(0.5f);
    bb_zamp_Text(static_cast<float>(W - 4), 4, String("Plays : ") + String(bb_zamp_ZAMP_Set[5]), 2, 0, 0, 0);
    bb_zamp_Text(static_cast<float>(W - 4), 26, String(bb_zamp_RealW) + ":" + String(bb_zamp_RealH), 2, 0, 0,
                 0);
    return 0;
}

void zamp_InitCredits() {
    if (bb_zamp_ZAMP_Cred.Length() != kZampCreditStrings) {
        gc_assign(bb_zamp_ZAMP_Cred, Array<String>(kZampCreditStrings));
    } else {
        for (int i = 0; i < kZampCreditStrings; ++i)
            bb_zamp_ZAMP_Cred[i] = String();
    }
    bb_zamp_ZAMP_Creds = 0;
    bb_zamp_ZAMP_CredTickA = 0;
    bb_zamp_ZAMP_CredTickB = 0;
}

void bb_credits_init() {
    zamp_InitCredits();
    gc_register_roots(MarkRoots);
}
