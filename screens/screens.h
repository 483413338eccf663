// The front-end screens of the zamp module, each one function run once per update.
//
//   options.h     the options overlay (overlay 1)
//   credits.h     the credits overlay (overlay 2) and its entry table
//   name_entry.h  the name-entry overlay (overlay 3)
//   backdrop.h    the background the overlays share
#pragma once

#include "screens/backdrop.h"
#include "screens/credits.h"
#include "screens/name_entry.h"
#include "screens/options.h"
