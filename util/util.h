// Containers and numbers: the shared random generator, math helpers, and
// the map and stack containers (templates over element types defined in
// higher modules, plus the string stacks).
#pragma once

#include "util/random.h"
#include "util/math.h"
#include "util/map.h"
#include "util/stack.h"
#include "util/string_stack.h"
