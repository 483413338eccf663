// Glyph outlines from TrueType fonts (see text.h).
#include "tools/text.h"

#include <stb/stb_truetype.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace datagen {

namespace {

// A fixed absolute folder; if a face file is missing there, the first Get of that face ends the
// process.
const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

const char* FileOf(Face f) {
    switch (f) {
    case Face::Sans:
        return "DejaVuSans.ttf";
    case Face::SansBold:
        return "DejaVuSans-Bold.ttf";
    case Face::SansCondensedBold:
        return "DejaVuSansCondensed-Bold.ttf";
    case Face::MonoBold:
        return "DejaVuSansMono-Bold.ttf";
    }
    // Reached only for a value outside the enum's four named faces.
    return "DejaVuSans.ttf";
}

} // namespace

const Font& Font::Get(Face face) {
    // Each face is read from disk once per process. Font's constructor is private, so Get is the
    // only way to create one, and every returned reference points into this cache.
    static std::map<Face, std::unique_ptr<Font>> cache;
    auto& slot = cache[face];
    // operator[] inserts an empty pointer on the first lookup, which is filled at once.
    if (!slot) slot.reset(new Font(std::string(kFontDir) + FileOf(face)));
    return *slot;
}

Font::Font(const std::string& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "cannot open font %s (install fonts-dejavu-core)\n", file.c_str());
        std::exit(1);
    }
    std::fseek(f, 0, SEEK_END);
    // The buffer is sized by seeking to the end and reading the position.
    ttf_.resize(size_t(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    size_t got = std::fread(ttf_.data(), 1, ttf_.size(), f);
    std::fclose(f);
    // info_ holds the raw stbtt_fontinfo bytes, so the header needs no stb include; that struct
    // points into ttf_, which must live as long as the Font.
    info_.resize(sizeof(stbtt_fontinfo));
    auto* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());
    if (got != ttf_.size() ||
        !stbtt_InitFont(info, ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0))) {
        std::fprintf(stderr, "cannot read font %s\n", file.c_str());
        std::exit(1);
    }
}

float Font::Scale(float px) const {
    // Font units are scaled so the em square spans px pixels, not the ascent-to-descent height.
    return stbtt_ScaleForMappingEmToPixels(reinterpret_cast<const stbtt_fontinfo*>(info_.data()), px);
}

Path Font::Glyph(int codepoint, float px) const {
    auto* info = reinterpret_cast<const stbtt_fontinfo*>(info_.data());
    stbtt_vertex* v = nullptr;
    int n = stbtt_GetCodepointShape(info, codepoint, &v);
    float s = Scale(px);
    // Font outlines have y growing upward; negating y gives y down with the baseline at 0.
    auto pt = [s](float x, float y) { return Vec2{x * s, -y * s}; };
    Path p;
    for (int i = 0; i < n; ++i) {
        switch (v[i].type) {
        case STBTT_vmove:
            p.MoveTo(pt(v[i].x, v[i].y));
            break;
        case STBTT_vline:
            p.LineTo(pt(v[i].x, v[i].y));
            break;
        case STBTT_vcurve:
            p.QuadTo(pt(v[i].cx, v[i].cy), pt(v[i].x, v[i].y));
            break;
        case STBTT_vcubic:
            p.CubicTo(pt(v[i].cx, v[i].cy), pt(v[i].cx1, v[i].cy1), pt(v[i].x, v[i].y));
            break;
        }
    }
    p.Close();
    stbtt_FreeShape(info, v);
    return p.Normalized();
}

float Font::Advance(int codepoint, float px) const {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(reinterpret_cast<const stbtt_fontinfo*>(info_.data()), codepoint, &adv, &lsb);
    // The advance is in font units scaled to px; the left side bearing is read but not used.
    return adv * Scale(px);
}

float Font::Kerning(int a, int b, float px) const {
    return stbtt_GetCodepointKernAdvance(reinterpret_cast<const stbtt_fontinfo*>(info_.data()), a, b) *
           Scale(px);
}

float Font::Ascent(float px) const {
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(reinterpret_cast<const stbtt_fontinfo*>(info_.data()), &asc, &desc, &gap);
    return asc * Scale(px);
}

float Font::Descent(float px) const {
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(reinterpret_cast<const stbtt_fontinfo*>(info_.data()), &asc, &desc, &gap);
    // stb reports descent as a negative value below the baseline, so it is negated to give the
    // positive depth.
    return -desc * Scale(px);
}

float Font::CapHeight(float px) const {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBox(reinterpret_cast<const stbtt_fontinfo*>(info_.data()), 'H', &x0, &y0, &x1, &y1);
    // The top of the box of 'H' in y-up units, so the result is positive.
    return y1 * Scale(px);
}

void Font::InkX(int codepoint, float px, float* x0, float* x1) const {
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    stbtt_GetCodepointBox(reinterpret_cast<const stbtt_fontinfo*>(info_.data()), codepoint, &bx0, &by0, &bx1,
                          &by1);
    *x0 = bx0 * Scale(px);
    *x1 = bx1 * Scale(px);
}

Path Font::Line(const std::string& s, float px, float* width) const {
    Path out;
    float x = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Each byte is treated as a codepoint, so a multibyte UTF-8 character becomes several
        // separate glyphs.
        int c = (unsigned char)s[i];
        out.Add(Glyph(c, px), Xform::Translate(x, 0));
        x += Advance(c, px);
        // Kerning is added only between neighbours. For "AV", width = Advance(A) + Kerning(A, V) +
        // Advance(V); an empty string gives 0.
        if (i + 1 < s.size()) x += Kerning(c, (unsigned char)s[i + 1], px);
    }
    if (width) *width = x;
    return out;
}

} // namespace datagen
