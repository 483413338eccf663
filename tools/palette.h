// The one palette every picture is painted from: a dusk sky of blues and
// violets behind warm, bright game pieces, all outlined in the same dark ink.
#pragma once

#include "tools/canvas.h"

namespace datagen::pal {

// Outline and shadow ink.
inline const Color kInk = Hex(0x1b1a2e);
// Sky and scenery, darkest to lightest.
inline const Color kNight = Hex(0x1f2147);
inline const Color kDeep = Hex(0x2b2f5a);
inline const Color kDusk = Hex(0x47477f);
inline const Color kViolet = Hex(0x6b5b9e);
inline const Color kSky = Hex(0x6b7fc4);
inline const Color kHaze = Hex(0xa9b8e8);
inline const Color kCloud = Hex(0xe8ecff);
inline const Color kWhite = Hex(0xfbfbff);
inline const Color kPeach = Hex(0xf2a88a);
// Warm pieces: the bird, goals, sparks.
inline const Color kSun = Hex(0xffd45c);
inline const Color kCream = Hex(0xfff3c4);
inline const Color kAmber = Hex(0xffa43a);
inline const Color kOrange = Hex(0xff7b3a);
inline const Color kCoral = Hex(0xff6b5a);
// Danger.
inline const Color kRed = Hex(0xe23b3b);
inline const Color kBlood = Hex(0x8f1d2c);
// Safe ground and perches.
inline const Color kLeaf = Hex(0x5cc96b);
inline const Color kLime = Hex(0xb6ef6a);
inline const Color kTeal = Hex(0x2f9e9a);
inline const Color kMint = Hex(0x7fe0c3);
inline const Color kStone = Hex(0x5b5f80);
inline const Color kSlate = Hex(0x8a8fb0);
inline const Color kBlue = Hex(0x3f7fe0);
inline const Color kWood = Hex(0x8a5a3c);

} // namespace datagen::pal
