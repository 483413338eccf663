// The OpenGL ES 2.0 / WebGL 1 back end, for a context of that kind (or a
// later ES) current on the calling thread.
#pragma once

#include "graphics/backend.h"

RenderBackend* CreateEs2Backend();
