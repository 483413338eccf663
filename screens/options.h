// The options overlay (overlay 1): a scrolling list of rows, each editing one settings slot with the
// keyboard, a pad or the mouse; leaving the screen saves the record.
#pragma once

class String;

// One update of the screen.
int bb_zamp_Options();

// Draws and handles one row at height y editing settings slot `slot` within min..max; icon is a frame
// of image 81, style 0 shows "Off"/"On" and 2 "Standard"/"Inverted" for 0..1 rows. Returns 1 when the
// row was activated.
int bb_zamp_Option(int y, int slot, int row, int icon, String label, int min, int max, int style);
