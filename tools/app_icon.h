// The application icon shown by desktop menus and launchers: the game's bird
// flapping up from a lime perch on a dusk-sky tile, painted from the same art as
// the game's pictures at each size (not scaled from one bitmap, so the small
// sizes stay sharp).
#pragma once

#include "tools/canvas.h"

#include <vector>

namespace datagen {

// The square sizes, in pixels, that desktops look for.
const std::vector<int>& AppIconSizes();

// The icon at size x size pixels, transparent around the rounded tile.
Canvas MakeAppIcon(int size);

} // namespace datagen
