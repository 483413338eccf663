// Memory the program has never written. In the browser the heap only grows
// and is never given back, so everything above its current end has never been
// written and reads as zero: a large allocation that extends the heap is
// already zero from the old end on. Touching fresh memory is costly there
// (the page faults of tens of megabytes take a large share of a second), so
// an allocation that must start zeroed need not be read or written where it
// is known fresh. The desktop claims nothing.
#pragma once

// The lowest address known never written (everything from it up to the end
// of memory), or null when nothing is known.
const void* host_UntouchedMemoryStart();
