// The pause overlay: three icon buttons (quit the run, resume, options), the wobbling title and a
// paddle toy to play while waiting. Its state lives in the zamp module: menu-state slots 40..43 and
// the float array bb_zamp_paused.
#pragma once

// One update of the pause overlay; run by the pause control while the run is paused.
int bb_zamp_Pause_Menu();
