// The bird's movement within one update of play.
#pragma once

class c_MyGame;

// Gravity, steering, walls, landing (perch visits and the open goal, which makes the next level),
// the head bump and the flap. noPerch tells whether this update's tile pass met no unvisited perch.
// Returns true when the bird fell below the level.
bool MoveBird(c_MyGame& game, bool noPerch);
