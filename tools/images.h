// The image generators: one function per file of the data folder, each
// painting the whole file (every frame at its place in the layout that
// data_files.h gives).
#pragma once

#include "tools/canvas.h"
#include "tools/data_files.h"

#include <string>
#include <vector>

namespace datagen {

Canvas MakeGfx();          // 520/gfx.png
Canvas MakeMenu();         // 520/menu.png
Canvas MakeLogo();         // 520/logo.png
Canvas MakeZampLogo();     // common/ZAMPLogo.png
Canvas MakeFont();         // common/bandwidth.png
Canvas MakeDefaultFont();  // pilu_font.png
Canvas MakeIcons();        // common/icons.png
Canvas MakeButtons();      // common/Buttons.png
Canvas MakeOptions();      // common/options.png
Canvas MakeCircle();       // common/circle.png
Canvas MakeScoreboard();   // common/scoreboard.png
Canvas MakeShapesFilled(); // common/part-shapefull.png
Canvas MakeShapes();       // common/parts_shape.png
Canvas MakeSmoke();        // common/parts_smoke.png
Canvas MakeClusters();     // common/parts_cluster.png
Canvas MakeStars();        // common/parts_stars.png

struct ImageMaker {
    const char* path;
    Canvas (*make)();
};

// Every generated image, by its path in the data folder.
const std::vector<ImageMaker>& AllImageMakers();

// A blank canvas of the size the file's layout needs.
Canvas BlankFor(const char* path);

// Paints frame i of an image: calls draw with a canvas of one frame, then
// copies it into place.
template <class F> void PaintFrame(Canvas& sheet, const ImageFile& f, int i, F draw) {
    Canvas frame(f.frameW, f.frameH);
    draw(frame);
    sheet.Draw(frame, FrameX(f, i), FrameY(f, i));
}

} // namespace datagen
