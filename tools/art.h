// Pieces of art shared by several pictures: the bird, the framework emblem,
// the pad and keyboard symbols, and small painting helpers. Keeping each
// piece in one place keeps the look the same wherever it appears.
#pragma once

#include "tools/canvas.h"
#include "tools/palette.h"
#include "tools/path.h"
#include "tools/text.h"

#include <string>

namespace datagen {

// A small fixed-seed random source, so every run paints the same picture.
struct Rng {
    unsigned state;
    explicit Rng(unsigned seed) : state(seed * 2654435761u + 12345u) {}
    // Uniform in [0, 1).
    float Next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) * (1.0f / 16777216.0f);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// Paints the outline band (width w, centred on the edge) in ink, then the shape.
void FillOutlined(Canvas& c, const Path& shape, Color fill, float w, Color ink = pal::kInk);
void FillOutlined(Canvas& c, const Path& shape, const Paint& fill, float w, Color ink = pal::kInk);

// Vertical gradient paint from colour a at y0 to colour b at y1.
Paint VGradient(float y0, Color a, float y1, Color b);
// Radial gradient paint from colour a at the centre to b at radius r.
Paint RGradient(float cx, float cy, float r, Color a, Color b);

// A text line's outline centred on (cx, baseline y), optionally squeezed to maxWidth.
Path CentredText(Face face, const std::string& s, float px, float cx, float y, float maxWidth = 0);

// The bird, facing right, drawn into a 20 x 20 unit box whose centre lands on
// (cx, cy), `scale` pixels per unit. Wing phase 0 folded (standing), 1 up,
// 2 half down, 3 down, 4 spread (gliding). `blink` closes the eye.
void DrawBird(Canvas& c, float cx, float cy, float scale, int phase, bool blink, bool mirror = false);

// A play-field tile (type 1 start, 2 goal, 3 hazard, 4 perch, 5 visited
// perch), 16 x 16 units centred on (cx, cy), `scale` pixels per unit.
void DrawTile(Canvas& c, int type, float cx, float cy, float scale);
// Spark k (0..5) of the spinners and the comet, about 17 units across.
void DrawSpark(Canvas& c, int k, float cx, float cy, float scale);

// The framework's emblem: a round badge with a lightning "Z", radius r.
void DrawEmblem(Canvas& c, float cx, float cy, float r, bool withName);

// Pad symbols, about `size` pixels across, centred on (cx, cy).
// Face buttons: lit = 0 bottom, 1 right, 2 left, 3 top, -1 none.
void DrawPadFace(Canvas& c, float cx, float cy, float size, int lit);
// Direction pad: lit = 0 up, 1 down, 2 left, 3 right, -1 none.
void DrawDpad(Canvas& c, float cx, float cy, float size, int lit);
// Shoulder buttons: lit = 0 left, 1 right, -1 none.
void DrawShoulders(Canvas& c, float cx, float cy, float size, int lit);
// Small pill button with a triangle pointing left (back) or right (start).
void DrawPill(Canvas& c, float cx, float cy, float size, bool pointsRight);

// A keyboard key of w x h pixels; label is text, or one of "<up>", "<down>",
// "<left>", "<right>", "<enter>"; `pressed` draws it pushed down and lit.
void DrawKeycap(Canvas& c, float cx, float cy, float w, float h, const std::string& label, bool pressed);

// An arrow (triangle head on a shaft) pointing 0 up, 1 down, 2 left, 3 right.
Path ArrowPath(float cx, float cy, float size, int dir);
// A filled triangle pointing the same way.
Path TrianglePath(float cx, float cy, float size, int dir);

} // namespace datagen
