// Small math helpers and the angle-conversion constants.
//
// Every angle in the program is in degrees: the angle is multiplied by D2R in
// double precision, the double sine or cosine taken and rounded to float.
#pragma once

// Single-precision pi/180 (bit pattern 0x3C8EFA35) and 180/pi (0x42652EE1).
inline constexpr float D2R = 0.017453292f;
inline constexpr float R2D = 57.29578f;

// Absolute value; the most negative int comes back unchanged.
int bb_math_Abs(int x);
float bb_math_Abs2(float x);
// The larger; b when they are equal.
int bb_math_Max(int a, int b);
// a if a > b, else b.
float bb_math_Max2(float a, float b);
