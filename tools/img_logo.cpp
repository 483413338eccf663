// The title and the framework's emblem.
//
// 520/logo.png, 1024 x 512: "Tumbledrift" in warm, thickly outlined letters
// that tumble (each turned and lifted a little), with the bird gliding past.
// The menu draws it at 0.35 to 0.4.
//
// common/ZAMPLogo.png, 1024 x 1024: the framework's round emblem. The loading
// screen cuts it into 32 x 32 tiles that fall into place, drawn at half size.
#include "tools/art.h"
#include "tools/images.h"

#include <cmath>

namespace datagen {

using namespace pal;

Canvas MakeLogo() {
    Canvas c = BlankFor("520/logo.png");
    const std::string title = "Tumbledrift";
    const Font& font = Font::Get(Face::SansBold);
    const float em = 200, baseline = 340;
    float width = 0;
    font.Line(title, em, &width);
    float k = std::min(1.0f, 900 / width);
    float x = 512 - width * k * 0.5f;

    Path letters, extrusion;
    for (size_t i = 0; i < title.size(); ++i) {
        int ch = (unsigned char)title[i];
        float adv = font.Advance(ch, em) + (i + 1 < title.size() ? font.Kerning(ch, title[i + 1], em) : 0);
        float lx0, lx1;
        font.InkX(ch, em, &lx0, &lx1);
        float mid = (lx0 + lx1) * 0.5f;
        float turn = (i % 2 ? 6.0f : -5.0f) + 2.0f * std::sin(i * 2.3f);
        float lift = 16 * std::sin(i * 0.85f + 0.6f);
        // Each letter turns about its own middle.
        Xform t = Xform::Translate(x + mid * k, baseline - lift) * Xform::Rotate(turn) * Xform::Scale(k, k) *
                  Xform::Translate(-mid, 0);
        Path g = font.Glyph(ch, em).Transformed(t);
        letters.Add(g);
        x += adv * k;
    }
    extrusion.Add(letters, Xform::Translate(6, 16));

    Path under;
    under.Outline(extrusion, 30).Add(extrusion);
    c.Fill(under, kInk);
    Path band;
    band.Outline(letters, 30).Add(letters);
    c.Fill(extrusion, Shade(kOrange, 0.7f));
    c.Fill(band, kInk);
    c.Fill(letters, VGradient(baseline - 150, kCream, baseline + 10, kAmber));
    // A gloss line across the upper half of the letters.
    c.Fill(letters, [&](float, float y) {
        float d = std::fabs(y - (baseline - 105));
        return WithAlpha(kWhite, d < 10 ? 0.45f * (1 - d / 10) : 0.0f);
    });

    // The bird gliding over the end of the word, with two speed lines.
    DrawBird(c, 900, 112, 7.5f, 1, false);
    Path lines;
    lines.Line({700, 84}, {800, 84}, 8).Line({730, 124}, {812, 124}, 8).Line({760, 164}, {818, 164}, 8);
    c.Fill(lines, WithAlpha(kCloud, 0.8f));
    return c;
}

Canvas MakeZampLogo() {
    Canvas c = BlankFor("common/ZAMPLogo.png");
    Canvas shadow(c.Width(), c.Height());
    Path disc;
    disc.Circle(522, 530, 470);
    shadow.Fill(disc, WithAlpha(kInk, 0.45f));
    shadow.Blur(10);
    c.Draw(shadow, 0, 0);
    DrawEmblem(c, 512, 512, 470, true);
    return c;
}

} // namespace datagen
