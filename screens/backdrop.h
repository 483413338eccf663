// The drifting background the overlay screens (options, credits, name entry) share.
#pragma once

// The background hue turning with the clock and image 81 frame 48 tiled 64 apart, faint, drifting
// diagonally. Leaves the draw state reset.
void zamp_OverlayBackdrop();
