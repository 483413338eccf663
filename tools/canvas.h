// Canvas: a floating-point RGBA picture that the image generators paint into.
//
// Colours are straight (not premultiplied) RGBA in 0..1. Shapes come in as
// coverage masks from the path rasterizer (path.h) and are composited with the
// usual "source over" rule, so anti-aliased edges blend correctly. Finished
// canvases are written as 8-bit RGBA PNG files through stb_image_write.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace datagen {

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
};

// 0xRRGGBB with an optional alpha.
Color Hex(uint32_t rgb, float a = 1.0f);
Color Mix(Color a, Color b, float t);
Color WithAlpha(Color c, float a);
// Multiplies the colour channels (not alpha) by k, clamped.
Color Shade(Color c, float k);

class Path;

// A paint gives the colour at a point (pixel centres are at x + 0.5, y + 0.5).
using Paint = std::function<Color(float x, float y)>;

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h);

    int Width() const { return w_; }
    int Height() const { return h_; }
    Color& At(int x, int y) { return px_[size_t(y) * w_ + x]; }
    const Color& At(int x, int y) const { return px_[size_t(y) * w_ + x]; }

    // Composites colour c over the pixel with the given coverage (0..1).
    void Blend(int x, int y, Color c, float coverage);

    void Clear(Color c);
    // Fills a path (nonzero winding) with a solid colour or a paint.
    void Fill(const Path& path, Color c);
    void Fill(const Path& path, const Paint& paint);
    // Composites another canvas over this one at an integer offset.
    void Draw(const Canvas& src, int dx, int dy, float alpha = 1.0f);
    // Composites another canvas scaled by an integer factor (nearest), for the contact sheet.
    void DrawScaled(const Canvas& src, int dx, int dy, float scale);
    // Copies a rectangle out of this canvas.
    Canvas Crop(int x, int y, int w, int h) const;

    // Softens the picture: three box blurs approximate a gaussian of the given radius.
    void Blur(int radius);
    // Multiplies every pixel's alpha by k.
    void Fade(float k);
    // Replaces every pixel's colour by c, keeping its alpha scaled by c.a (a silhouette).
    void Tint(Color c);

    // 8-bit RGBA as stored in the PNG files (fully transparent pixels are zero).
    std::vector<unsigned char> ToRgba8() const;
    bool SavePng(const std::string& path) const;
    static bool LoadPng(const std::string& path, Canvas* out);

private:
    int w_ = 0, h_ = 0;
    std::vector<Color> px_;
};

} // namespace datagen
