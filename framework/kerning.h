// The start contents of the text layout's kerning table: the advance, in font
// pixels at scale 1, of each character from 32. The font image is drawn to
// these advances, so the tools that make it read the same table.
#pragma once

// Characters 32..143; 128 and up are the button icons, which do not advance.
inline constexpr int kZampStartKerningSize = 112;

inline constexpr int kZampStartKerning[kZampStartKerningSize] = {
    24, 9,  17, 22, 22, 22, 22, 9,  15, 15, 23, 22, 9,  22, 9,  22, // 32..47
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 9,  9,  22, 22, 22, 22, // 48..63
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, // 64..79
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 15, 22, 15, 22, 22, // 80..95
    9,  22, 22, 22, 22, 22, 22, 22, 22, 11, 18, 22, 9,  22, 22, 22, // 96..111
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 18, 9,  18, 22, 0,  // 112..127
    0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 128..143
};
