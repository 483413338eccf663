// Small stand-ins for the game's drawing, used by the contact sheet to show
// the pictures the way the screens put them together: frames drawn centred
// with scale, rotation, tint and alpha, and text laid out with the font's
// advances as the framework does.
#pragma once

#include "tools/canvas.h"
#include "tools/data_files.h"

#include <map>
#include <string>

namespace datagen {

// The data folder's images, loaded once.
struct DataImages {
    std::map<std::string, Canvas> byPath;
    const Canvas* Get(const std::string& path) const;
};

struct DrawState {
    float sx = 1, sy = 1, rot = 0;
    Color tint{1, 1, 1, 1}; // rgb multiply, a = alpha
    bool additive = false;
};

// Draws frame `frame` of an image centred on (x, y).
void DrawFrame(Canvas& dst, const Canvas& img, const ImageFile& f, int frame, float x, float y,
               const DrawState& s);

// Draws text with the "bandwidth" font: ax, ay 0/1/2 align left/centre/right and top/middle/bottom.
void DrawText(Canvas& dst, const Canvas& font, float x, float y, const std::string& s, float ax, float ay,
              const DrawState& st);

// Mock-ups of screens, each w x h virtual units drawn 1:1.
Canvas PreviewGame(const DataImages& d, int w, int h);
Canvas PreviewMenu(const DataImages& d, int w, int h);
Canvas PreviewLoading(const DataImages& d, int w, int h);
Canvas PreviewText(const DataImages& d, int w, int h);
Canvas PreviewOptions(const DataImages& d, int w, int h);

} // namespace datagen
