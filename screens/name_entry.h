// The name-entry overlay (overlay 3): the player's 13-character name, stepped box by box through a
// fixed character order, saved on finishing with a score exchange asked for.
#pragma once

// One update of the screen.
int bb_zamp_EnterName();

// The character that stepping up or down from code c gives (space is 32). Up cycles 'A'..'~' and
// climbs from the digits and punctuation to '>' and then to space; '?' is never produced.
int zamp_NameCharUp(int c);
int zamp_NameCharDown(int c);
