// Tests of what the boards and the score display append to the display list. A test lets the code
// draw, takes the records, then draws the expected picture with the framework's own primitives and
// compares record by record (style, command and arguments). A stand-in font makes texts visible as
// their glyph records.
#pragma once

#include "graphics/graphics.h"
#include "tests/scores/scores_fixture.h"

namespace scores_test {

using Records = std::vector<std::vector<float>>;

class DrawingTest : public ScoresTest {
protected:
    static constexpr int kFontSlot = 99;
    float W = 0, H = 0;

    void SetUp() override {
        ScoresTest::SetUp();
        c_Image* font = new c_Image;
        gc_assign(bb_zamp_ZAMP_Img[kFontSlot], font);
        bb_zamp_ZAMP_ImgD[kFontSlot] = 128;
        bb_zamp_ZAMP_Font = kFontSlot;
        bb_zamp_ZAMP_ImgD[74] = 16;
        W = static_cast<float>(bb_zamp_jscrw);
        H = static_cast<float>(bb_zamp_jscrh);
        bb_zamp_Sprtup = 0;
        bb_zamp_ResetDraw();
    }

    // The records written since the last call; the list starts over with a fresh draw state.
    static Records Take() {
        Records out;
        for (int i = 0; i < bb_zamp_Sprtup; ++i) {
            const float* r = &bb_zamp_ZAMP_Draw[i * kZampRecordFloats];
            out.emplace_back(r, r + kZampRecordFloats);
        }
        bb_zamp_Sprtup = 0;
        bb_zamp_ResetDraw();
        return out;
    }

    static void ExpectSame(const Records& drawn, const Records& expected) {
        ASSERT_EQ(drawn.size(), expected.size()) << "number of records";
        for (size_t i = 0; i < drawn.size(); ++i)
            for (int f = 0; f < kZampRecordFloats; ++f)
                ASSERT_FLOAT_EQ(drawn[i][f], expected[i][f]) << "record " << i << " field " << f;
    }

    static void Text(float x, float y, const char* s, float ax = 1) {
        bb_zamp_Text(x, y, String(s), ax, 1, 0, 0);
    }
};

} // namespace scores_test
