// Numbered image slots of the zamp module and the loading of pictures and the bitmap font into them.
#pragma once

class c_Image;
class String;

constexpr int kZampImageSlots = 150;

// [SECTION] Image slots: the image and its frame width, height and count; filled by the loader.
extern c_Image* bb_zamp_ZAMP_Img[kZampImageSlots];
extern float bb_zamp_ZAMP_ImgW[kZampImageSlots];
extern float bb_zamp_ZAMP_ImgH[kZampImageSlots];
extern int bb_zamp_ZAMP_ImgD[kZampImageSlots];
extern int bb_zamp_ZAMP_Font; // slot of the loaded font, 0 for none

// The file of an image slot: "common/<name>.png" above slot 69, else "<game number>/<name>.png".
String zamp_ImagePath(int slot, const String& name);

// Records the frame size and count, then loads the frames (handle at the centre); a failed load leaves
// the slot empty.
int bb_zamp_LoadImg(int slot, String name, int w, int h, int frames);
// The bitmap font: 128 frames of 64 x 64; the slot becomes the font.
int bb_zamp_LoadFont(int slot, String name);

// Empties every slot (start-up).
void zamp_InitImages();
// Marks the images held by the slots (called from the module's roots).
void zamp_MarkImages();
