// Image and font slots.
#include "framework/images.h"

#include "framework/game_state.h"
#include "graphics/graphics.h"
#include "runtime/runtime.h"

// Image slots, written by bb_zamp_LoadImg and bb_zamp_LoadFont, read by the replay
c_Image* bb_zamp_ZAMP_Img[kZampImageSlots];
// Frame width and height are kept as floats for drawing; they are written before the load, so a
// failed load still leaves them set.
float bb_zamp_ZAMP_ImgW[kZampImageSlots];
float bb_zamp_ZAMP_ImgH[kZampImageSlots];
int bb_zamp_ZAMP_ImgD[kZampImageSlots];
int bb_zamp_ZAMP_Font = 0;

// Slot 70 and above read from the common folder, lower slots from the game's own: slot 5 named
// "ship" with game number 520 gives "520/ship.png".
String zamp_ImagePath(int slot, const String& name) {
    if (slot > 69) return String("common/") + name + String(".png");
    return String(bb_zamp_ZAMP_GameNum) + String("/") + name + String(".png");
}

namespace {

void LoadFrames(int slot, const String& name, int w, int h, int frames) {
    // The slot is emptied before the load, so it no longer refers to its old image while the new
    // one loads.
    gc_assign(bb_zamp_ZAMP_Img[slot], static_cast<c_Image*>(nullptr));
    c_Image* image = bb_graphics_LoadImage2(zamp_ImagePath(slot, name), w, h, frames, 1);
    gc_assign(bb_zamp_ZAMP_Img[slot], image);
}

} // namespace

int bb_zamp_LoadImg(int slot, String name, int w, int h, int frames) {
    bb_zamp_ZAMP_ImgW[slot] = static_cast<float>(w);
    bb_zamp_ZAMP_ImgH[slot] = static_cast<float>(h);
    bb_zamp_ZAMP_ImgD[slot] = frames;
    LoadFrames(slot, name, w, h, frames);
    return 0;
}

int bb_zamp_LoadFont(int slot, String name) {
    bb_zamp_ZAMP_ImgW[slot] = 64.0f;
    bb_zamp_ZAMP_ImgH[slot] = 64.0f;
    bb_zamp_ZAMP_ImgD[slot] = 128;
    LoadFrames(slot, name, 64, 64, 128);
    // The slot becomes the font whether or not its picture loaded.
    bb_zamp_ZAMP_Font = slot;
    return 0;
}

void zamp_InitImages() {
    for (int i = 0; i < kZampImageSlots; ++i) {
        gc_assign(bb_zamp_ZAMP_Img[i], static_cast<c_Image*>(nullptr));
        bb_zamp_ZAMP_ImgW[i] = 0.0f;
        bb_zamp_ZAMP_ImgH[i] = 0.0f;
        bb_zamp_ZAMP_ImgD[i] = 0;
    }
    bb_zamp_ZAMP_Font = 0;
}

void zamp_MarkImages() {
    for (int i = 0; i < kZampImageSlots; ++i)
        gc_mark_q(bb_zamp_ZAMP_Img[i]);
}
