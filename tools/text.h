// Text outlines from the DejaVu TrueType fonts, through stb_truetype.
//
// Glyphs come out as vector paths (y grows downward, the baseline at y = 0),
// so the generators can squeeze, rotate, outline and fill them like any other
// shape, at any size.
#pragma once

#include "tools/path.h"

#include <string>
#include <vector>

namespace datagen {

enum class Face { Sans, SansBold, SansCondensedBold, MonoBold };

class Font {
public:
    // The font of a face, loaded on first use from the system font folder.
    static const Font& Get(Face face);

    // Outline of one character at an em size of px pixels, origin on the baseline.
    Path Glyph(int codepoint, float px) const;
    float Advance(int codepoint, float px) const;
    float Kerning(int a, int b, float px) const;
    // Ascent (positive, above the baseline) and descent (positive, below) at px.
    float Ascent(float px) const;
    float Descent(float px) const;
    // Cap height: the height of 'H' at px.
    float CapHeight(float px) const;
    // Horizontal ink extent of a character at px (x0 <= x < x1 from the origin).
    void InkX(int codepoint, float px, float* x0, float* x1) const;

    // A line of text laid out from (0, 0) on the baseline; its advance width in *width.
    Path Line(const std::string& s, float px, float* width = nullptr) const;

private:
    explicit Font(const std::string& file);
    std::vector<unsigned char> ttf_;
    std::vector<unsigned char> info_; // stbtt_fontinfo, kept opaque here
    float Scale(float px) const;
};

} // namespace datagen
