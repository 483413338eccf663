// The zamp module's bitmap-font text: kerning, inline button icons, line breaks and the wave.
#pragma once

#include "framework/kerning.h"

class String;

// [SECTION] Kerning: advance in font pixels of the characters 32..143.
constexpr int kZampKernFirst = 32;
constexpr int kZampKernSize = kZampStartKerningSize;
extern int bb_zamp_ZAMP_FontKern[kZampKernSize];

// Draws s with the loaded font (nothing without one, returning 0). ax and ay anchor the text: 0, 1, 2
// put x at its left edge, middle or right edge and y at the top, middle or bottom of a 44-pixel line.
// Returns the x position after the last glyph.
float bb_zamp_Text(float x, float y, String s, float ax, float ay, float phase, float wave);

// The width bb_zamp_Text centres and right-aligns by: the advances of " " + s without the last one.
int zamp_TextWidth(const String& s);

// The text of a float: the shortest decimal that reads back as the same value, with ".0" after a
// whole number ("60.0").
String zamp_FloatText(float value);

// s left-padded with pad: the last min(n, length) characters of 24 copies of pad followed by s.
String bb_zamp_rstr(String s, int n, String pad);

// Restores the kerning table (start-up).
void zamp_InitText();
