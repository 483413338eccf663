// The data module's path rule, shared by every loader of game assets.
#pragma once

#include "runtime/runtime.h"

// A bare file name becomes a "tambro://data/" path; schemes, drive letters,
// "./" and "/" paths come back unchanged.
String bb_data_FixDataPath(String path);
