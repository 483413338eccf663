// The list of image generators, by data-folder path.
#include "tools/images.h"

#include <cstdio>
#include <cstdlib>

namespace datagen {

// The list is built once, on the first call, and is returned by reference. Each path must have an
// entry in kImageFiles, since BlankFor aborts on a path with no layout.
const std::vector<ImageMaker>& AllImageMakers() {
    static const std::vector<ImageMaker> makers = {
        {"520/gfx.png", MakeGfx},
        {"520/menu.png", MakeMenu},
        {"520/logo.png", MakeLogo},
        {"common/ZAMPLogo.png", MakeZampLogo},
        {"common/bandwidth.png", MakeFont},
        {"pilu_font.png", MakeDefaultFont},
        {"common/icons.png", MakeIcons},
        {"common/Buttons.png", MakeButtons},
        {"common/options.png", MakeOptions},
        {"common/circle.png", MakeCircle},
        {"common/scoreboard.png", MakeScoreboard},
        {"common/part-shapefull.png", MakeShapesFilled},
        {"common/parts_shape.png", MakeShapes},
        {"common/parts_smoke.png", MakeSmoke},
        {"common/parts_cluster.png", MakeClusters},
        {"common/parts_stars.png", MakeStars},
    };
    return makers;
}

// The size comes from the layout. For 520/gfx.png, 6 columns of 20 pixels make it 120 wide, and 36
// frames in 6 rows of 20 make it 120 high.
Canvas BlankFor(const char* path) {
    const ImageFile* f = FindImage(path);
    if (!f) {
        std::fprintf(stderr, "no layout for %s\n", path);
        std::abort();
    }
    return Canvas(ImageWidth(*f), ImageHeight(*f));
}

} // namespace datagen
