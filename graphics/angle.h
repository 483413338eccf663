// The cosine and sine of an angle in degrees as the drawing API turns
// things: the angle times D2R formed in double precision, the double cosine
// and sine rounded to float.
#pragma once

// Sets *c and *s to exactly (float)std::cos(a) and (float)std::sin(a) with
// a = (double)degrees * (double)D2R, for every float angle, in about half
// the instructions of the library's double sine and cosine (a rotated image
// is drawn for every sprite of a frame).
void CosSinDegrees(float degrees, float* c, float* s);
