// 520/gfx.png: the play field's small pieces, 20 x 20 frames.
//   0..4   the bird's flap phases (0 standing with wings folded, 1 up, 2 half, 3 down, 4 gliding)
//   5      ring rising from a standing bird
//   6..10  the same phases with the eye closed (the bird blinks)
//   11     dashed ring closing in around a waiting bird
//   12..16 tiles: start block, goal block, hazard block, perch, visited perch
//   18..23 sparks of the spinners and the comet
// Tiles fill the middle 16 x 16 pixels, so neighbours on the 16-unit grid meet
// edge to edge; their outline spills into the 2-pixel border.
#include "tools/art.h"
#include "tools/images.h"

namespace datagen {

using namespace pal;

namespace {

const ImageFile& Layout() {
    return *FindImage("520/gfx.png");
}

} // namespace

Canvas MakeGfx() {
    const ImageFile& f = Layout();
    Canvas sheet = BlankFor(f.path);
    for (int p = 0; p < 5; ++p) {
        PaintFrame(sheet, f, p, [&](Canvas& c) { DrawBird(c, 10, 10, 1.0f, p, false); });
        PaintFrame(sheet, f, 6 + p, [&](Canvas& c) { DrawBird(c, 10, 10, 1.0f, p, true); });
    }
    PaintFrame(sheet, f, 5, [](Canvas& c) {
        Path ring;
        ring.Ring(10, 10, 7.4f, 9.0f);
        c.Fill(ring, Mix(kWhite, kMint, 0.5f));
    });
    PaintFrame(sheet, f, 11, [](Canvas& c) {
        Path ring;
        for (int i = 0; i < 8; ++i)
            ring.ArcBand(10, 10, 7.2f, 9.0f, i * 45.0f + 6, i * 45.0f + 34);
        c.Fill(ring, kSun);
    });
    for (int type = 1; type <= 5; ++type)
        PaintFrame(sheet, f, 11 + type, [&](Canvas& c) { DrawTile(c, type, 10, 10, 1.0f); });
    for (int k = 0; k < 6; ++k)
        PaintFrame(sheet, f, 18 + k, [&](Canvas& c) { DrawSpark(c, k, 10, 10, 1.0f); });
    return sheet;
}

} // namespace datagen
