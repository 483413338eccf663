// The front-end screens of the zamp module, each one function run once per update.
//
//   options.h     the options overlay (overlay 1)
//   credits.h     the credits overlay (overlay 2) and its entry table
//   name_entry.h  the name-entry overlay (overlay 3)
//   backdrop.h    the background the overlays share
//   pause_menu.h  the pause overlay over a paused run
//   game_over.h   the end-of-run overlay
#pragma once

#include "screens/backdrop.h"
#include "screens/credits.h"
#include "screens/game_over.h"
#include "screens/name_entry.h"
#include "screens/options.h"
#include "screens/pause_menu.h"
