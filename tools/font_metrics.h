// The advances (in font pixels at scale 1) that the framework's text layout
// uses for the characters 32..127 of the "bandwidth" font, and where the
// glyphs and icons sit inside their 64 x 64 frames.
#pragma once

#include "framework/kerning.h"

namespace datagen {

// Advance of character 32 + i: the game's own kerning table.
inline constexpr const int* kFontAdvance = kZampStartKerning;

// Glyphs are drawn with the frame centre on the pen position and the pen then
// moves by the character's advance. Every glyph therefore starts its cell
// 11 pixels left of the frame centre, so a standard 22-pixel glyph is centred
// and narrow glyphs keep even gaps to their neighbours.
inline constexpr int kGlyphCellLeft = 32 - 11;
// Baseline row of the letters; capitals reach up to about row 18.
inline constexpr int kGlyphBaseline = 44;

// Button icons (frames 96..127) sit in the frame's right part: the text layout
// gives an icon 56 pixels, starting 11 pixels left of the frame centre.
inline constexpr int kIconLeft = 23, kIconRight = 61, kIconTop = 12, kIconBottom = 52;

} // namespace datagen
