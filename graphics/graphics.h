// The rendering subsystem: the graphics device and its surfaces, images and
// fonts, and the drawing API.
#pragma once

#include "graphics/surface.h"
#include "graphics/device.h"
#include "graphics/image.h"
#include "graphics/drawing.h"
