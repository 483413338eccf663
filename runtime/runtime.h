// The runtime core: strings, arrays, collected objects, the collector,
// errors and console output, and start-up.
#pragma once

#include "runtime/string.h"
#include "runtime/gc.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/errors.h"
#include "runtime/std_main.h"
