// The end-of-run overlay: doors close over the screen, two words name why the run ended, the tune
// stops, the jingle plays, and the game goes back to the menu while the doors open again.
#pragma once

class String;

// One update of the overlay, while bb_zamp_ZAMP_EndofGame is above 0.
int bb_zamp_GameOver();

// The two words the overlay shows for an end reason (0 "Game" "Over", 2 "Quit" "Game", ...).
void zamp_EndWords(int reason, String& first, String& second);
