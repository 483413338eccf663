// The fixed-function OpenGL 1.x back end (desktop only).
#pragma once

#include "graphics/backend.h"

RenderBackend* CreateGl1Backend(const gxtkGraphics::Vertex* vertices);
