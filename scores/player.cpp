// The player's identity and display name, and the text helpers the identity and the score
// submission are built with.
#include <cstdint>

#include "app/app.h"
#include "framework/game_state.h"
#include "scores/record.h"

namespace {

// The name a new player gets: "Name" as character codes minus 32.
const int kNewName[4] = {46, 65, 77, 69};
constexpr int kShownNameLength = 13;

} // namespace

int bb_zamp_NewUser() {
    for (int i = 0; i < 4; ++i)
        bb_zamp_ZAMP_Username[i] = kNewName[i];
    bb_zamp_SeedRnd(-37171650); // from the clock
    Array<int> date = bb_app_GetDate2();
    int year = date[0], month = date[1], day = date[2], hour = date[3], minute = date[4], second = date[5];
    bb_zamp_ZAMP_UserIDA = year * 10000 + month * 100 + day;
    int addend = hour * 10000000 + minute * 100000 + second * 1000 + bb_zamp_Rand(0.0f, 999.0f);
    // Added, not stored: a stored identity part may be anything, so the sum wraps.
    bb_zamp_ZAMP_UserIDB =
        static_cast<int32_t>(static_cast<uint32_t>(bb_zamp_ZAMP_UserIDB) + static_cast<uint32_t>(addend));
    return 0;
}

String bb_zamp_MyName() {
    Char text[kShownNameLength];
    for (int i = 0; i < kShownNameLength; ++i)
        text[i] =
            static_cast<Char>(static_cast<unsigned>(bb_zamp_ZAMP_Username[i]) + 32u); // any stored value
    String name(text, kShownNameLength);
    if (name == String("Name         ")) return String("Enter Name   ");
    return name;
}

String bb_zamp_MyUserID() {
    const String zeros("00000000000000000");
    return bb_zamp_Right(zeros + String(bb_zamp_ZAMP_UserIDA), 8) +
           bb_zamp_Right(zeros + String(bb_zamp_ZAMP_UserIDB), 9);
}

String bb_zamp_Left(String s, int n) {
    if (n >= s.Length()) return s;
    return s.Slice(0, n < 0 ? 0 : n);
}

String bb_zamp_Right(String s, int n) {
    if (n >= s.Length()) return s;
    return s.Slice(s.Length() - (n < 0 ? 0 : n));
}
