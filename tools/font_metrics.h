// The advances (in font pixels at scale 1) that the framework's text layout
// uses for the characters 32..127 of the "bandwidth" font, and where the
// glyphs and icons sit inside their 64 x 64 frames.
#pragma once

namespace datagen {

// Advance of character 32 + i.
inline constexpr int kFontAdvance[96] = {
    24, 9,  17, 22, 22, 22, 22, 9,  15, 15, 23, 22, 9,  22, 9,  22, // 32..47
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 9,  9,  22, 22, 22, 22, // 48..63
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, // 64..79
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 15, 22, 15, 22, 22, // 80..95
    9,  22, 22, 22, 22, 22, 22, 22, 22, 11, 18, 22, 9,  22, 22, 22, // 96..111
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 18, 9,  18, 22, 0,  // 112..127
};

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
