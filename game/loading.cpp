// The loading sequence: one loader step per update, 61 updates in all, and the loading picture.
#include "framework/framework.h"
#include "framework/image_prefetch.h"
#include "game/loading.h"
#include "game/my_game.h"

namespace {

// One image of the loading table: slot, file name, frame size and count.
struct ImageFile {
    int step;
    int slot;
    const char* name;
    int w, h, frames;
};

// Each step loads only the entries tagged with it. Step 2 puts the logo into slot 95 as 1024
// frames of 32 x 32, the tiles DrawLogoTiles draws; step 30 loads the same file into slot 96 as
// one frame.
const ImageFile kImages[] = {
    {2, 95, "ZAMPLogo", 32, 32, 1024},
    {30, 96, "ZAMPLogo", 1024, 1024, 1},
    {31, 70, "part-shapefull", 32, 32, 16},
    {32, 71, "parts_shape", 32, 32, 16},
    {33, 72, "parts_smoke", 32, 32, 16},
    {34, 73, "parts_cluster", 32, 32, 16},
    {35, 74, "parts_stars", 32, 32, 16},
    {36, 80, "Buttons", 64, 64, 16},
    {37, 90, "icons", 128, 128, 16},
    {38, 91, "circle", 256, 256, 4},
    {39, 69, "logo", 1024, 512, 1},
    {40, 68, "menu", 1024, 1024, 4},
    {41, 81, "options", 68, 68, 49},
    {42, 82, "scoreboard", 256, 256, 1},
    {43, 1, "gfx", 20, 20, 36},
};

// Sound effects loaded by step.
struct SoundFile {
    int step;
    int slot;
};

const SoundFile kSounds[] = {
    {1, 96}, {2, 96}, {30, 98}, {31, 99}, {32, 99}, {33, 99}, {34, 99}, {44, 1}, {45, 2}, {46, 3}, {47, 4},
};

constexpr int kLastStep = 61;
constexpr int kFontSlot = 99;
constexpr char kFontName[] = "bandwidth";
constexpr int kLogoSlot = 95;

// Step 1 also sets setting 100 and loads the font. Each step loads its images before its sounds.
// Step 5 plays sound 96, which steps 1 and 2 load.
void LoaderAction(int step) {
    if (step == 1) {
        bb_zamp_SetSet(100, 1);
        bb_zamp_LoadFont(kFontSlot, String(kFontName));
    }
    for (const ImageFile& f : kImages) {
        if (f.step == step) bb_zamp_LoadImg(f.slot, String(f.name), f.w, f.h, f.frames);
    }
    for (const SoundFile& f : kSounds) {
        if (f.step == step) bb_zamp_LoadSFX(f.slot);
    }
    if (step == 5) bb_zamp_PlaySFX(96);
}

// The logo's 32 x 32 tiles fall into place from above, bottom rows and left columns first; every
// tile has settled by step 33.
void DrawLogoTiles(int s) {
    bb_zamp_SetSize(0.5f);
    float left = static_cast<float>(bb_zamp_jscrw / 2) - 239.85f;
    float top = static_cast<float>(bb_zamp_jscrh / 2) - 239.85f;
    for (int r = 0; r < 32; ++r) {
        for (int c = 0; c < 32; ++c) {
            // Tiles settle when o drops below 0; a larger r means an earlier settle. For example,
            // r = 31, c = 0 at s = 10 gives o = 12.25, so the drop is 750.3 pixels. The last tile
            // to land is r = 0, c = 31, at s = 33.
            float o = 30.0f - 0.25f * (static_cast<float>(r) - 0.3f * static_cast<float>(c)) -
                      static_cast<float>(s);
            float drop = o >= 0.0f ? 5.0f * o * o : 0.0f;
            // Frame c + 32 * r picks the tiles from the strip in row-major order.
            bb_zamp_DrawImg(kLogoSlot, static_cast<float>(c) * 15.99f + left,
                            static_cast<float>(r) * 15.99f + top - drop, c + 32 * r);
        }
    }
}

void DrawLoadingPicture(int s) {
    bb_zamp_ResetDraw();
    bb_zamp_SetCol(180, 160, 120);
    // The backdrop overhangs each screen edge by 128 pixels.
    bb_zamp_Rect(-128, -128, static_cast<float>(bb_zamp_jscrw + 256), static_cast<float>(bb_zamp_jscrh + 256),
                 0, 0);
    if (s > 2) DrawLogoTiles(s);
    bb_zamp_ResetDraw();
    if (bb_zamp_ZAMP_Font != 0) {
        // This gives 1 to 4 dots on each side, cycling each update; s = 6 gives "...Loading...".
        String dots = bb_zamp_rstr(String(), s % 4 + 1, String("."));
        bb_zamp_Text(static_cast<float>(bb_zamp_jscrw / 2), static_cast<float>(bb_zamp_jscrh - 64),
                     dots + String("Loading") + dots, 1, 1, 0, 0);
    }
}

} // namespace

void PrefetchLoaderPictures() {
    zamp_PrefetchImage(zamp_ImagePath(kFontSlot, String(kFontName)));
    for (const ImageFile& f : kImages)
        zamp_PrefetchImage(zamp_ImagePath(f.slot, String(f.name)));
}

// Runs the current step, then advances the counter. After step 61 it sets the counter to 0, and
// the update then goes to the menus. Meanwhile the title intro is held at -64.
int c_MyGame::p_LoadScreen() {
    int step = bb_zamp_ZAMP_Loader;
    LoaderAction(step);
    if (step >= kLastStep) {
        bb_zamp_ZAMP_Loader = 0;
    } else {
        bb_zamp_ZAMP_Loader = step + 1;
        bb_zamp_ZAMP_MenuPos[10] = -64;
    }
    // The picture uses the advanced counter, so after step 61 it is drawn with s = 0.
    DrawLoadingPicture(bb_zamp_ZAMP_Loader);
    return 0;
}
