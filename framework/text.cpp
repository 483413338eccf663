// Bitmap-font text layout.
#include "framework/text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/controls.h"
#include "framework/images.h"
#include "framework/platform.h"
#include "framework/screen.h"
#include "runtime/runtime.h"

// Kerning table, read by the text layout
int bb_zamp_ZAMP_FontKern[kZampKernSize];

namespace {


// The character that introduces an icon; the next character picks it.
constexpr int kIconMark = 172;
// The font slot whose glyphs are all one width.
constexpr int kFixedFontSlot = 65;
constexpr float kLineHeight = 44.0f;

// Icon frames by letter: the frame, and the blink frame (-1 for none).
struct IconFrame {
    Char letter;
    int frame;
    int blink;
};
const IconFrame kIcons[] = {
    {'A', 107, 104}, {'D', 108, 104}, {'S', 106, 104}, {'W', 105, 104}, {'I', 99, 109},
    {'J', 96, 109},  {'K', 97, 109},  {'L', 98, 109},  {'O', 101, 110}, {'U', 100, 110},
    {'E', 103, -1},  {'F', 104, -1},  {'Q', 102, -1},
};

// The glyph of an icon letter for the control method in use: keyboard icons sit 16 frames further on,
// and pad icons blink for 200 ms of every 500 ms.
int IconGlyph(Char letter) {
    int frame = letter;
    int blink = -1;
    for (const IconFrame& icon : kIcons) {
        if (icon.letter == letter) {
            frame = icon.frame;
            blink = icon.blink;
            break;
        }
    }
    if (bb_zamp_KeyPadMouse == 1 && blink >= 0 && zamp_platform.millisecs() % 500 < 200) frame = blink;
    if (bb_zamp_KeyPadMouse == 0) frame += 16;
    return frame;
}

// Advance of a character for the width measurement.
int MeasureAdvance(Char c) {
    if (c == kIconMark) return 30;
    if (bb_zamp_ZAMP_Font == kFixedFontSlot) return 64;
    if (c >= 32 && c <= 141) return bb_zamp_ZAMP_FontKern[c - kZampKernFirst];
    return 0;
}

// Layout offset k of a character: its advance minus 28.
int LayoutOffset(Char c) {
    if (bb_zamp_ZAMP_Font == kFixedFontSlot) return 32;
    if (c >= 32 && c <= 141) return bb_zamp_ZAMP_FontKern[c - kZampKernFirst] - 28;
    return 0;
}

bool OnScreen(float x, float y) {
    float margin = 128.0f + static_cast<float>(bb_zamp_overscan);
    return x >= -margin && y >= -margin && x <= static_cast<float>(bb_zamp_jscrw) + margin &&
           y <= static_cast<float>(bb_zamp_jscrh) + margin;
}

// The width of an already prefixed text.
int PrefixedWidth(const String& t) {
    float sx = bb_zamp_ZAMP_DrawStyle[4];
    int width = 0;
    int n = t.Length();
    for (int i = 0; i < n - 1; ++i) {
        Char c = t[i];
        width = static_cast<int>(static_cast<float>(width) + sx * static_cast<float>(MeasureAdvance(c)));
        if (c == kIconMark) ++i;
    }
    return width;
}

} // namespace

int zamp_TextWidth(const String& s) {
    return PrefixedWidth(String(" ") + s);
}

float bb_zamp_Text(float x, float y, String s, float ax, float ay, float phase, float wave) {
    if (bb_zamp_ZAMP_Font == 0) return 0.0f;
    String t = String(" ") + s;
    int r = static_cast<int>(bb_zamp_ZAMP_DrawStyle[6]);
    float rf = static_cast<float>(r);
    float sx = bb_zamp_ZAMP_DrawStyle[4];
    float sy = bb_zamp_ZAMP_DrawStyle[5];
    float width = static_cast<float>(PrefixedWidth(t));

    float c = (ay - 1.0f) * 0.5f;
    float x0 = x + ax * 0.5f * width * zamp_Sin(-rf - 90.0f) + c * sx * kLineHeight * zamp_Sin(-rf);
    float y0 = y - ax * 0.5f * width * zamp_Cos(-rf - 90.0f) - c * sy * kLineHeight * zamp_Cos(-rf);

    float px = x0;
    float py = y0;
    int line = 0;
    int n = t.Length();
    for (int i = 0; i < n; ++i) {
        Char ch = t[i];
        int k = LayoutOffset(ch);
        int frame = ch - 32;
        if (ch == kIconMark) {
            if (i + 1 >= n) break;
            frame = IconGlyph(t[++i]);
            k = 28;
        } else if (ch == '\\' && i + 1 < n && t[i + 1] == 'n') {
            ++i;
            ++line;
            float fl = static_cast<float>(line);
            float fk = static_cast<float>(k);
            px = x0 + zamp_Sin(90.0f - rf) * (fk + 44.0f) * sx +
                 zamp_Sin(180.0f - rf) * (fk + 28.0f) * sy * fl;
            py = y0 - zamp_Cos(180.0f - rf) * (fk + 44.0f) * sy * fl;
            continue;
        } else if (ch == 0) {
            continue;
        }
        if (frame >= 1 && frame <= 127 && OnScreen(px, py)) {
            float gy = py;
            if (wave > 0.0f) gy -= wave * zamp_Sin(px * 0.5f + phase);
            bb_zamp_DrawImg(bb_zamp_ZAMP_Font, px, gy, frame);
        }
        px += static_cast<float>(k + 28) * sx * zamp_Sin(90.0f - rf);
        py -= static_cast<float>(k + 21) * sx * zamp_Cos(90.0f - rf);
    }
    return px;
}

String zamp_FloatText(float value) {
    char buf[48];
    // The fewest significant digits that read back as the same float, in plain notation while the
    // number is of a size that has one.
    bool plain = value == 0.0f || (std::fabs(value) >= 1e-5f && std::fabs(value) < 1e16f);
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        bool exponent = std::strpbrk(buf, "eE") != nullptr;
        if (std::strtof(buf, nullptr) == value && !(plain && exponent)) break;
    }
    if (!std::strpbrk(buf, ".eEna")) std::strcat(buf, ".0");
    return String(buf);
}

String bb_zamp_rstr(String s, int n, String pad) {
    String padded = s;
    for (int i = 0; i < 24; ++i)
        padded = pad + padded;
    int len = padded.Length();
    int keep = n < len ? n : len;
    if (keep <= 0) return String();
    return padded.Slice(len - keep);
}

void zamp_InitText() {
    std::memcpy(bb_zamp_ZAMP_FontKern, kZampStartKerning, sizeof kZampStartKerning);
}
