// The overlay screens' shared background.
#include "screens/backdrop.h"

#include <cmath>

#include "framework/framework.h"

void zamp_OverlayBackdrop() {
    const float ms = static_cast<float>(zamp_platform.millisecs());
    bb_zamp_BGRot(ms * 0.015625f, 1.0f, 0.4f);
    // The offset wraps every 64 units, one tile spacing, so the drifting grid repeats without a
    // jump; for example ms 4160 gives 65, then o = 1.
    float o = std::fmod(ms * 0.015625f, 64.0f);
    if (o < 0) o += 64.0f;
    bb_zamp_SetCol(255, 255, 255, 0.2f);
    // Starting one column to the left covers the gap that the rightward shift by o opens at the
    // left edge.
    for (int i = -1; i <= 14; ++i) {
        for (int j = 0; j <= 14; ++j)
            bb_zamp_DrawImg(81, 64.0f * static_cast<float>(i) + o, 64.0f * static_cast<float>(j) - o, 48);
    }
    bb_zamp_ResetDraw();
}
