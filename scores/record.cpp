// The saved record: its globals, the check values, and reading and writing the record.
//
// Layout of the text (every field followed by "|"): the tag, settings slots 0..200 and their check
// value S, the 16 name entries, UserIDA, UserIDB and their check value U, then the 10000 scores with a
// block check value after every 32nd score (the last 16 scores have none): 10534 fields.
#include "scores/record.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>

#include "app/app.h"
#include "framework/game_state.h"
#include "framework/settings.h"
#include "framework/world.h"
#include "scores/scores.h"

// The game as the record and the score server know it.
int bb_zamp_ZAMP_GameVersion = kZampGameVersion;
int bb_zamp_ZAMP_Levels = kZampGameTypes;

// The player, written by bb_zamp_NewUser, the name entry and bb_zamp_Load.
int bb_zamp_ZAMP_Username[kZampNameSize];
int bb_zamp_ZAMP_UserIDA = 0;
int bb_zamp_ZAMP_UserIDB = 0;

// Local scores, written by the return to the menu and bb_zamp_Load.
int bb_zamp_ZAMP_Score[kZampScoreSize];

// The online table, written by the score exchange only; never saved.
int bb_zamp_ZAMP_OnScore[kZampScoreSize];
String bb_zamp_ZAMP_OnName[kZampScoreSize];
int bb_zamp_ZAMP_OnlineBoard = 0;

namespace {

const char kTag[] = "ZAMP_v2.0";
constexpr int kSavedSettings = 201; // slots 0..200
constexpr int kBlock = 32;          // scores per block check value

// Field indexes.
constexpr int kSettingsCheckField = 202;
constexpr int kNameField = 203;
constexpr int kUserIDAField = 219;
constexpr int kUserIDBField = 220;
constexpr int kIdentityCheckField = 221;
constexpr int kFirstScoreField = 222;

// Sums run in 64 bits so that no stored value can overflow them; C++ remainders keep the dividend's
// sign, as the record's check values do.
long long M1() {
    return static_cast<long long>(bb_zamp_ZAMP_GameNum) + kZampCheckAddend;
}
long long M2() {
    return static_cast<long long>(bb_zamp_ZAMP_GameNum) * kZampBlockCheckMultiplier + kZampBlockCheckAddend;
}

int SettingsCheck() {
    long long s = 0;
    for (int i = 0; i < kSavedSettings; ++i)
        s = (s + bb_zamp_ZAMP_Set[i]) % M1();
    return static_cast<int>(s);
}

int IdentityCheck() {
    long long n = 0;
    for (int entry : bb_zamp_ZAMP_Username)
        n = (n + entry) % M1();
    return static_cast<int>(((n + bb_zamp_ZAMP_UserIDA) % M1() + bb_zamp_ZAMP_UserIDB) % M1());
}

// One step of a block's check value for score index m.
int BlockStep(int block, int m) {
    return static_cast<int>((m + 1LL + bb_zamp_ZAMP_Score[m] + bb_zamp_ZAMP_GameNum + block) % M2());
}

void AppendField(std::string& out, int value) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
    out += '|';
}

void FreshIdentity() {
    bb_zamp_ZAMP_UserIDA = 0;
    bb_zamp_ZAMP_UserIDB = 0;
    bb_zamp_NewUser();
}

} // namespace

String zamp_RecordText() {
    std::string out;
    out.reserve(8 * (kFirstScoreField + kZampScoreSize + kZampScoreSize / kBlock));
    out += kTag;
    out += '|';
    for (int i = 0; i < kSavedSettings; ++i)
        AppendField(out, bb_zamp_ZAMP_Set[i]);
    AppendField(out, SettingsCheck());
    for (int entry : bb_zamp_ZAMP_Username)
        AppendField(out, entry);
    AppendField(out, bb_zamp_ZAMP_UserIDA);
    AppendField(out, bb_zamp_ZAMP_UserIDB);
    AppendField(out, IdentityCheck());
    int block = 0;
    for (int m = 0; m < kZampScoreSize; ++m) {
        AppendField(out, bb_zamp_ZAMP_Score[m]);
        block = BlockStep(block, m);
        if (m % kBlock == kBlock - 1) {
            AppendField(out, block);
            block = 0;
        }
    }
    return String(out.data(), static_cast<int>(out.size()));
}

int bb_zamp_Save() {
    bb_zamp_ZAMP_Set[6] = bb_zamp_ZAMP_GameNum;
    bb_app_SaveState(zamp_RecordText());
    return 0;
}

void zamp_ApplyRecord(const String& text) {
    Array<String> fields = text.Split(String("|"));
    const int n = fields.Length();
    auto field = [&](int i) { return fields[i].ToInt(); };

    bb_zamp_SetDefaults();
    bb_zamp_ZAMP_UserIDA = 0;
    bb_zamp_NewUser();
    if (fields[0] != String(kTag)) return;

    // Settings: a wrong check restores the default slots; the rest of what was read stays.
    for (int i = 1; i <= kSavedSettings && i < n; ++i)
        bb_zamp_ZAMP_Set[i - 1] = field(i);
    if (n > kSettingsCheckField && field(kSettingsCheckField) != SettingsCheck()) bb_zamp_SetDefaults();
    // Another game's record: nothing more of it is taken.
    if (bb_zamp_ZAMP_Set[6] != bb_zamp_ZAMP_GameNum) {
        bb_zamp_SetDefaults();
        return;
    }

    for (int i = 0; i < kZampNameSize && kNameField + i < n; ++i)
        bb_zamp_ZAMP_Username[i] = field(kNameField + i);
    if (n > kUserIDAField) bb_zamp_ZAMP_UserIDA = field(kUserIDAField);
    if (n > kUserIDBField) bb_zamp_ZAMP_UserIDB = field(kUserIDBField);
    if (n > kIdentityCheckField && field(kIdentityCheckField) != IdentityCheck())
        FreshIdentity();
    else if (bb_zamp_ZAMP_UserIDA == 0)
        bb_zamp_NewUser();

    // Overscan is for television consoles only; screenshot mode never survives a restart.
    if (bb_zamp_isOuya == 0 && bb_zamp_ZAMP_Set[21] > 0) bb_zamp_ZAMP_Set[21] = 0;
    bb_zamp_ZAMP_DebugMode = bb_zamp_ZAMP_Set[22];
    bb_zamp_ZAMP_Set[23] = 0;
    bb_zamp_ZAMP_ScreenshotMode = 0;

    // Scores: a block whose check value is present and wrong is cleared, and only that block.
    int k = kFirstScoreField;
    int block = 0;
    for (int m = 0; m < kZampScoreSize; ++m) {
        if (k < n) bb_zamp_ZAMP_Score[m] = field(k);
        block = BlockStep(block, m);
        if (m % kBlock == kBlock - 1 && k + 1 < n) {
            if (field(k + 1) != block)
                std::fill(bb_zamp_ZAMP_Score + m - (kBlock - 1), bb_zamp_ZAMP_Score + m + 1, 0);
            k += 2;
            block = 0;
        } else {
            k += 1;
        }
    }
}

int bb_zamp_Load() {
    zamp_ApplyRecord(bb_app_LoadState());
    return 0;
}

void zamp_InitRecord() {
    bb_zamp_ZAMP_GameVersion = kZampGameVersion;
    bb_zamp_ZAMP_Levels = kZampGameTypes;
    std::fill(std::begin(bb_zamp_ZAMP_Username), std::end(bb_zamp_ZAMP_Username), 0);
    bb_zamp_ZAMP_UserIDA = 0;
    bb_zamp_ZAMP_UserIDB = 0;
    std::fill(std::begin(bb_zamp_ZAMP_Score), std::end(bb_zamp_ZAMP_Score), 0);
    std::fill(std::begin(bb_zamp_ZAMP_OnScore), std::end(bb_zamp_ZAMP_OnScore), 0);
    std::fill(std::begin(bb_zamp_ZAMP_OnName), std::end(bb_zamp_ZAMP_OnName), String());
    bb_zamp_ZAMP_OnlineBoard = 0;
    std::fill(std::begin(bb_zamp_ZAMP_Scramble), std::end(bb_zamp_ZAMP_Scramble), 0);
}

void bb_scores_init() {
    // Every global here is a number or a reference-counted text: the collector has no roots to mark.
    zamp_InitRecord();
}
