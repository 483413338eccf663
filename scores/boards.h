// The score boards of the main menu and the in-game score display. Both only append to the display
// list; neither changes a table.
#pragma once

class String;

// The local board ("Top 5" of the highlighted difficulty and a chart of the last five runs) centred
// at (x, y) unless hideLocal is non-zero, and, once an online table arrived and hideOnline is 0, the
// mirrored online board centred at (virtual width - x, y).
int bb_zamp_Draw_Scoreboard(float x, float y, int hideOnline, int hideLocal);

// The single player's in-game display: the score counting up (player slot 53 eased toward slot 50)
// between the next online score to beat and the next local place to take. Call once per update of
// a run; nothing is drawn in screenshot mode.
int bb_zamp_ShowScores();

// The number text of both displays: value right-aligned in 8 characters.
String zamp_ScoreText(int value);
