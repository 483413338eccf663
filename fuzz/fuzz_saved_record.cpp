// The saved record as the game reads it at start: the state file's bytes,
// decoded by the host's LoadState, then bb_zamp_Load with its section checks.
//
// Property: loading is a fixed point once saved. Whatever a damaged record
// made of the settings, name, identity and scores, saving that and loading
// the saved text again gives the same values (screenshot mode's slot aside,
// which a load clears).
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "framework/framework.h"
#include "scores/scores.h"

using namespace td_fuzz;

namespace {

// The state file holds the input until the first save; then what was saved.
class RecordHost : public BytesHost<BBGame> {
public:
    std::vector<uint8_t> saved;
    bool useSaved = false;

    FILE* OpenFile(String path, String mode) override {
        if (!useSaved) return BytesHost<BBGame>::OpenFile(path, mode);
        return OpenBytes(saved.data(), saved.size());
    }
    int SaveState(String state) override {
        std::string bytes = state.ToUtf8();
        saved.assign(bytes.begin(), bytes.end());
        return 0;
    }
};

struct Snapshot {
    int settings[201];
    int name[kZampNameSize];
    int idA, idB;
    std::vector<int> scores;

    void Take() {
        std::copy(bb_zamp_ZAMP_Set, bb_zamp_ZAMP_Set + 201, settings);
        std::copy(bb_zamp_ZAMP_Username, bb_zamp_ZAMP_Username + kZampNameSize, name);
        idA = bb_zamp_ZAMP_UserIDA;
        idB = bb_zamp_ZAMP_UserIDB;
        scores.assign(bb_zamp_ZAMP_Score, bb_zamp_ZAMP_Score + kZampScoreSize);
    }
    // The first field that differs, for the report; -1 when none.
    int FirstDifference(const Snapshot& o) const {
        for (int i = 0; i < 201; ++i)
            if (settings[i] != o.settings[i]) return i;
        for (int i = 0; i < kZampNameSize; ++i)
            if (name[i] != o.name[i]) return 1000 + i;
        if (idA != o.idA || idB != o.idB) return 2000;
        for (int i = 0; i < kZampScoreSize; ++i)
            if (scores[i] != o.scores[i]) return 10000 + i;
        return -1;
    }
    bool operator==(const Snapshot& o) const {
        return std::memcmp(settings, o.settings, sizeof settings) == 0 &&
               std::memcmp(name, o.name, sizeof name) == 0 && idA == o.idA && idB == o.idB &&
               scores == o.scores;
    }
};

// The globals the record touches, as the game has them just before its one
// load (the rest of the module is started once, in the first input).
void StartOver() {
    zamp_InitSettings();
    bb_scores_init();
    bb_zamp_isOuya = 0;
    bb_zamp_ZAMP_GameNum = kZampGameNumber;
    bb_zamp_Rescramble();
    bb_zamp_ZAMP_Keyword = kZampKeyword;
    bb_zamp_Rescramble();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartCollector();
    static RecordHost* host = new RecordHost;
    static bool moduleReady = (bb_zamp_init(), true);
    (void)moduleReady;
    bb_app__game = host;
    host->data = data;
    host->size = size;
    host->useSaved = false;

    StartOver();
    bb_zamp_Load();
    // Saving stamps the game number into its settings slot; the rest is as loaded.
    bb_zamp_Save();
    Snapshot first;
    first.Take();
    host->useSaved = true;
    StartOver();
    bb_zamp_Load();
    Snapshot second;
    second.Take();
    // A record of another game stops the load before screenshot mode's slot is
    // cleared, so that slot may be saved set once; the next load clears it.
    TD_FUZZ_CHECK(second.settings[23] == 0);
    first.settings[23] = 0;
    if (!(first == second)) std::fprintf(stderr, "first difference at %d\n", first.FirstDifference(second));
    TD_FUZZ_CHECK(first == second);

    CollectAll();
    return 0;
}
