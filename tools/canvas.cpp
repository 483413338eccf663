// Canvas compositing, filters and PNG input/output (see canvas.h).
#include "tools/canvas.h"

#include "tools/path.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace datagen {

// Takes the red, green and blue bytes of 0xRRGGBB and maps each to 0..1, so 0x8c8c96 gives red
// 140/255, about 0.549; alpha is passed through unchanged.
Color Hex(uint32_t rgb, float a) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

// Linear blend of all four channels, alpha included: t = 0 gives a and t = 1 gives b, and t is not
// clamped.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// Each channel is clamped after scaling, so Shade of 0.9 by 1.2 gives 1.0, not 1.08.
Color Shade(Color c, float k) {
    return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f), std::clamp(c.b * k, 0.0f, 1.0f),
            c.a};
}

// The pixel vector is filled with default Colors, so a new canvas is all transparent black.
Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * h) {}

// Source-over with straight alpha: coverage scales the source alpha, and the result colour is
// divided by the new alpha so it stays unpremultiplied. White at coverage 0.5 over opaque black
// gives sa = 0.5, oa = 0.5 + 1 * 0.5 = 1 and r = 0.5. At does no range check, so x and y must lie
// inside the canvas.
void Canvas::Blend(int x, int y, Color c, float coverage) {
    float sa = c.a * coverage;
    // Zero coverage or a fully transparent source leaves the pixel as it was.
    if (sa <= 0) return;
    Color& d = At(x, y);
    float oa = sa + d.a * (1 - sa);
    if (oa <= 0) {
        d = Color{};
        return;
    }
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
    d.a = oa;
}

void Canvas::Clear(Color c) {
    std::fill(px_.begin(), px_.end(), c);
}

void Canvas::Fill(const Path& path, Color c) {
    Mask m = Rasterize(path, w_, h_);
    for (int y = m.y0; y < m.y0 + m.h; ++y)
        for (int x = m.x0; x < m.x0 + m.w; ++x)
            Blend(x, y, c, m.At(x, y));
}

// The paint is sampled at the pixel centre, and only where the mask covers the pixel.
void Canvas::Fill(const Path& path, const Paint& paint) {
    Mask m = Rasterize(path, w_, h_);
    for (int y = m.y0; y < m.y0 + m.h; ++y)
        for (int x = m.x0; x < m.x0 + m.w; ++x) {
            float cov = m.At(x, y);
            if (cov > 0) Blend(x, y, paint(x + 0.5f, y + 0.5f), cov);
        }
}

// The source is clipped to this canvas row by row and pixel by pixel, and alpha acts as extra
// coverage for every source pixel.
void Canvas::Draw(const Canvas& src, int dx, int dy, float alpha) {
    for (int y = 0; y < src.h_; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= h_) continue;
        for (int x = 0; x < src.w_; ++x) {
            int tx = x + dx;
            if (tx >= 0 && tx < w_) Blend(tx, ty, src.At(x, y), alpha);
        }
    }
}

// The target size is the source size times scale, truncated, so a 64-pixel frame at 0.25 covers 16
// pixels. When enlarging, target pixel x reads source pixel int(x / scale); at scale 4, target
// pixels 0..3 all read source pixel 0.
void Canvas::DrawScaled(const Canvas& src, int dx, int dy, float scale) {
    int tw = int(src.w_ * scale), th = int(src.h_ * scale);
    for (int y = 0; y < th; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= h_) continue;
        for (int x = 0; x < tw; ++x) {
            int tx = x + dx;
            if (tx < 0 || tx >= w_) continue;
            if (scale >= 1) {
                Blend(tx, ty,
                      src.At(std::min(src.w_ - 1, int(x / scale)), std::min(src.h_ - 1, int(y / scale))), 1);
                continue;
            }
            // Shrinking: average the source pixels under this one (weighted by alpha).
            int sx0 = int(x / scale), sy0 = int(y / scale);
            // Target pixel x covers source pixels int(x / scale) up to, but not including, int((x
            // + 1) / scale). At scale 0.25, x = 1 covers source columns 4..7, which is 16 pixels
            // in all.
            int sx1 = std::min(src.w_, int((x + 1) / scale)), sy1 = std::min(src.h_, int((y + 1) / scale));
            // Colour is weighted by alpha so transparent pixels do not pull the average toward
            // black. Alpha is the plain mean over all n pixels, so a half-empty box comes out half
            // transparent.
            float r = 0, g = 0, b = 0, a = 0;
            int n = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx, ++n) {
                    const Color& c = src.At(sx, sy);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            // An empty box, possible when it is clamped at the source edge, or an all-transparent
            // box draws nothing.
            if (n == 0 || a <= 0) continue;
            Blend(tx, ty, {r / a, g / a, b / a, a / n}, 1);
        }
    }
}

// Parts of the rectangle outside this canvas, including a negative origin, stay transparent in the
// copy.
Canvas Canvas::Crop(int x0, int y0, int w, int h) const {
    Canvas out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = x0 + x, sy = y0 + y;
            if (sx >= 0 && sy >= 0 && sx < w_ && sy < h_) out.At(x, y) = At(sx, sy);
        }
    return out;
}

void Canvas::Blur(int radius) {
    if (radius <= 0) return;
    // Blur premultiplied colour so transparent pixels do not darken the edges.
    std::vector<Color> pm(px_.size());
    for (size_t i = 0; i < px_.size(); ++i)
        pm[i] = {px_[i].r * px_[i].a, px_[i].g * px_[i].a, px_[i].b * px_[i].a, px_[i].a};
    std::vector<Color> tmp(pm.size());
    // One pass blurs every row (horizontal) or every column with a box 2 * radius + 1 long.
    // Indexes past either end are clamped, so edge pixels repeat.
    auto pass = [&](bool horizontal) {
        int len = horizontal ? w_ : h_, lines = horizontal ? h_ : w_;
        for (int l = 0; l < lines; ++l) {
            auto idx = [&](int i) {
                i = std::clamp(i, 0, len - 1);
                return horizontal ? size_t(l) * w_ + i : size_t(i) * w_ + l;
            };
            Color sum{};
            // The window for position 0 is primed first. Each later step adds the pixel entering
            // at i + radius + 1 and drops the one leaving at i - radius, so the cost per pixel
            // does not depend on the radius.
            for (int i = -radius; i <= radius; ++i) {
                const Color& c = pm[idx(i)];
                sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
            }
            float k = 1.0f / (2 * radius + 1);
            for (int i = 0; i < len; ++i) {
                tmp[idx(i)] = {sum.r * k, sum.g * k, sum.b * k, sum.a * k};
                const Color& add = pm[idx(i + radius + 1)];
                const Color& sub = pm[idx(i - radius)];
                sum = {sum.r + add.r - sub.r, sum.g + add.g - sub.g, sum.b + add.b - sub.b,
                       sum.a + add.a - sub.a};
            }
        }
        // Every pixel of tmp is written during the pass, so swapping makes the result the input of
        // the next pass.
        pm.swap(tmp);
    };
    // Three rounds of a horizontal and then a vertical pass; with radius 2, each pass averages 5
    // pixels with weight 1/5.
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    for (size_t i = 0; i < px_.size(); ++i) {
        float a = std::clamp(pm[i].a, 0.0f, 1.0f);
        // The colour is un-premultiplied. Pixels whose alpha is almost zero become transparent
        // black, which avoids dividing by nearly zero.
        px_[i] = a > 1e-6f ? Color{pm[i].r / pm[i].a, pm[i].g / pm[i].a, pm[i].b / pm[i].a, a} : Color{};
    }
}

void Canvas::Fade(float k) {
    for (Color& c : px_)
        c.a *= k;
}

// Every pixel keeps only its own alpha, multiplied by t.a, so the shape survives in one flat
// colour.
void Canvas::Tint(Color t) {
    for (Color& c : px_)
        c = {t.r, t.g, t.b, c.a * t.a};
}

std::vector<unsigned char> Canvas::ToRgba8() const {
    std::vector<unsigned char> bytes(size_t(w_) * h_ * 4);
    for (size_t i = 0; i < px_.size(); ++i) {
        const Color& c = px_[i];
        float a = std::clamp(c.a, 0.0f, 1.0f);
        // Fully transparent pixels are stored as transparent black so they compress well.
        unsigned char alpha = (unsigned char)std::lround(a * 255);
        bool clear = alpha == 0;
        bytes[i * 4 + 0] = clear ? 0 : (unsigned char)std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255);
        bytes[i * 4 + 1] = clear ? 0 : (unsigned char)std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255);
        bytes[i * 4 + 2] = clear ? 0 : (unsigned char)std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255);
        bytes[i * 4 + 3] = alpha;
    }
    return bytes;
}

bool Canvas::SavePng(const std::string& path) const {
    std::vector<unsigned char> bytes = ToRgba8();
    // This sets stb_image_write's global compression level, which also applies to any later write
    // in the process.
    stbi_write_png_compression_level = 9;
    return stbi_write_png(path.c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
}

bool Canvas::LoadPng(const std::string& path, Canvas* out) {
    int w = 0, h = 0, n = 0;
    // stb_image is asked for 4 channels whatever the file holds, so grey or RGB files also arrive
    // as RGBA. If loading fails, out is left untouched.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    *out = Canvas(w, h);
    for (size_t i = 0; i < size_t(w) * h; ++i)
        out->px_[i] = {data[i * 4] / 255.0f, data[i * 4 + 1] / 255.0f, data[i * 4 + 2] / 255.0f,
                       data[i * 4 + 3] / 255.0f};
    stbi_image_free(data);
    return true;
}

} // namespace datagen
