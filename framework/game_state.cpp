// The game's state in the zamp module: screen state, switches, the world
// arrays and the operations that reset them.
#include "framework/game_state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "framework/particles.h"
#include "framework/platform.h"
#include "util/random.h"

// Screen state
int bb_zamp_ZAMP_GameMode;
int bb_zamp_ZAMP_OptCred;
int bb_zamp_ZAMP_Loader;
int bb_zamp_ZAMP_GameType;
int bb_zamp_ZAMP_EndofGame;
int bb_zamp_ZAMP_EndReason;
int bb_zamp_ZAMP_Paused;
Array<int> bb_zamp_ZAMP_MenuPos;

// Identity and score bookkeeping
int bb_zamp_ZAMP_GameNum;
String bb_zamp_ZAMP_Keyword;
int bb_zamp_ZAMP_LastRank;
int bb_zamp_ZAMP_LastPlay;
int bb_zamp_ZAMP_ForceSend;
int bb_zamp_ZAMP_CanSend;

// Feature switches
int bb_zamp_ZAMP_AllowName;
int bb_zamp_ZAMP_AllowMouseControl;
int bb_zamp_ZAMP_MixControls;
int bb_zamp_HasQuit;
int bb_zamp_isOuya;

// Randomness
int bb_zamp_ZAMP_Seed;

// World arrays
Array<float> bb_zamp_grid;
Array<float> bb_zamp_plr;
Array<float> bb_zamp_obj;
Array<float> bb_zamp_part;
Array<float> bb_zamp_astar;

namespace {

// Zeroes elements 0 .. count - 1.
template <class T> void Clear(Array<T>& a, int count) {
    std::fill(a.begin(), a.begin() + count, T());
}

// Allocates the array on first use; afterwards only clears it.
template <class T> void Provide(Array<T>& a, int length) {
    if (a.Length() == length) {
        Clear(a, length);
    } else {
        gc_assign(a, Array<T>(length));
    }
}

// Zeroes p[0] .. p[count - 1], writing only the 4 KiB blocks that hold a set bit. The grid is 22 MB,
// of which a game uses the first 200 KB: fresh pages of a large allocation read as zero without
// being backed, and clearing them by writing would make all of them resident for nothing.
void ClearUnwritten(float* p, size_t count) {
    constexpr size_t kBlock = 1024; // floats
    for (size_t start = 0; start < count; start += kBlock) {
        size_t n = std::min(kBlock, count - start);
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(p + start);
        uint64_t any = 0;
        size_t i = 0;
        for (; i + 8 <= n * sizeof(float); i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            any |= word;
        }
        for (; i < n * sizeof(float); ++i)
            any |= bytes[i];
        if (any) std::memset(p + start, 0, n * sizeof(float));
    }
}

// The grid: as Provide, but cleared with ClearUnwritten, also right after allocation (the allocator's
// fresh pages are not always zero, so they are read, not assumed).
void ProvideGrid(Array<float>& a, int length) {
    if (a.Length() != length) {
        void* mem = gc_object_alloc(Array<float>::kDataOffset + length * static_cast<int>(sizeof(float)));
        Array<float>::Rep* rep = new (mem) Array<float>::Rep();
        rep->length = length;
        gc_assign(a, Array<float>(rep));
    }
    ClearUnwritten(a.begin(), static_cast<size_t>(length));
}

} // namespace

void zamp_InitGameState() {
    bb_zamp_ZAMP_GameMode = 0;
    bb_zamp_ZAMP_OptCred = 0;
    bb_zamp_ZAMP_Loader = 0;
    bb_zamp_ZAMP_GameType = 0;
    bb_zamp_ZAMP_EndofGame = 0;
    bb_zamp_ZAMP_EndReason = 0;
    bb_zamp_ZAMP_Paused = 0;
    Provide(bb_zamp_ZAMP_MenuPos, kZampMenuPosSize);

    bb_zamp_ZAMP_GameNum = 0;
    // A placeholder until the game sets its own keyword at creation.
    bb_zamp_ZAMP_Keyword = "ZAMP";
    bb_zamp_ZAMP_LastRank = 0;
    bb_zamp_ZAMP_LastPlay = 0;
    bb_zamp_ZAMP_ForceSend = 0;
    // Sending is allowed from the start, so the exchange at creation can go.
    bb_zamp_ZAMP_CanSend = 1;

    bb_zamp_ZAMP_AllowName = 0;
    bb_zamp_ZAMP_AllowMouseControl = 0;
    bb_zamp_ZAMP_MixControls = 0;
    bb_zamp_HasQuit = 0;
    bb_zamp_isOuya = 0;

    bb_zamp_ZAMP_Seed = 0;

    ProvideGrid(bb_zamp_grid, kZampGridSize);
    Provide(bb_zamp_plr, kZampPlrSize);
    Provide(bb_zamp_obj, kZampObjSize);
    Provide(bb_zamp_part, kZampPartSize);
    Provide(bb_zamp_astar, kZampAstarSize);
}

void zamp_MarkGameState() {
    gc_mark_q(bb_zamp_ZAMP_MenuPos);
    gc_mark_q(bb_zamp_grid);
    gc_mark_q(bb_zamp_plr);
    gc_mark_q(bb_zamp_obj);
    gc_mark_q(bb_zamp_part);
    gc_mark_q(bb_zamp_astar);
}

// Floored before the conversion so that a negative a is drawn as often as the other values.
int bb_zamp_Rand(float a, float b) {
    return static_cast<int>(std::floor(a + bb_random_Rnd() * (b + 0.99f - a)));
}

int bb_zamp_SeedRnd(int seed) {
    bb_zamp_ZAMP_Seed = seed == -37171650 ? zamp_platform.millisecs() : seed;
    bb_random_Seed = bb_zamp_ZAMP_Seed;
    // The same recurrence as bb_random_Rnd, modulo 2^32.
    for (int i = 0; i < 21; ++i)
        bb_random_Seed = static_cast<int>(static_cast<unsigned>(bb_random_Seed) * 1664525u + 1013904223u);
    return 0;
}

// The tail of each array past the cleared range is left as it is.
int bb_zamp_ResetGrid() {
    ClearUnwritten(bb_zamp_grid.begin(), 5000000);
    return 0;
}

int bb_zamp_ResetPlrs() {
    Clear(bb_zamp_plr, kZampPlrSize);
    return 0;
}

int bb_zamp_ResetObjs() {
    Clear(bb_zamp_obj, 5100);
    return 0;
}

int bb_zamp_ResetParticles() {
    Clear(bb_zamp_part, 2501);
    return 0;
}

int bb_zamp_FlushGame(int grid, int plrs, int objs) {
    if (grid == 1) bb_zamp_ResetGrid();
    if (plrs == 1) bb_zamp_ResetPlrs();
    if (objs == 1) bb_zamp_ResetObjs();
    bb_zamp_ResetParticles();
    bb_zamp_ResetStars();
    bb_zamp_ZAMP_EndofGame = 0;
    bb_zamp_ZAMP_EndReason = 0;
    return 0;
}

// A second end before the game-over screen has run keeps the first reason.
int bb_zamp_EndGame(int reason) {
    if (bb_zamp_ZAMP_EndofGame == 0) {
        bb_zamp_ZAMP_EndofGame = 1;
        bb_zamp_ZAMP_EndReason = reason;
    }
    return 0;
}

int bb_zamp_Goto(int mode, int gameType) {
    bb_zamp_ZAMP_GameMode = mode;
    if (gameType >= 0) bb_zamp_ZAMP_GameType = gameType;
    return 0;
}
