/* The Ogg Vorbis decoder: stb_vorbis from the system's header, its malloc, realloc
   and free routed through a list of the blocks it holds (see vorbis_memory.h). */
#include <alloca.h>
#include <assert.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "audio/vorbis_memory.h"

static _Thread_local void** held;
static _Thread_local size_t heldCount;
static _Thread_local size_t heldCapacity;

static int Hold(void* p) {
    if (heldCount == heldCapacity) {
        size_t capacity = heldCapacity ? heldCapacity * 2 : 64;
        void** grown = (void**)realloc(held, capacity * sizeof(void*));
        if (!grown) return 0;
        held = grown;
        heldCapacity = capacity;
    }
    held[heldCount++] = p;
    return 1;
}

static void Drop(void* p) {
    for (size_t i = heldCount; i-- > 0;) {
        if (held[i] == p) {
            held[i] = held[--heldCount];
            return;
        }
    }
}

/* The whole setup of the game's tune takes 170 KB. A damaged header can make the
   decoder ask for absurd sizes (a negative length turned into a size, for one);
   it gets none, and refuses the stream as out of memory. */
#define kLargestBlock ((size_t)16 << 20)

static void* VorbisMalloc(size_t n) {
    if (n > kLargestBlock) return NULL;
    void* p = malloc(n);
    if (p && !Hold(p)) {
        free(p);
        return NULL;
    }
    return p;
}

static void VorbisFree(void* p) {
    if (!p) return;
    Drop(p);
    free(p);
}

static void* VorbisRealloc(void* p, size_t n) {
    if (!p) return VorbisMalloc(n);
    if (n > kLargestBlock) return NULL;
    void* q = realloc(p, n);
    if (q) {
        Drop(p);
        if (!Hold(q)) {
            free(q);
            return NULL;
        }
    }
    return q;
}

void td_vorbis_release_all(void) {
    for (size_t i = 0; i < heldCount; ++i)
        free(held[i]);
    heldCount = 0;
}

/* floor() serves the decoder only where its result becomes an int at once (a
   codebook's count of lookup values). A damaged codebook can make that value too
   large for an int, a conversion C leaves undefined; kept within int's range,
   the codebook is refused instead. */
static double VorbisFloor(double x) {
    double r = floor(x);
    if (r != r) return 0;
    if (r > INT_MAX) return INT_MAX;
    if (r < INT_MIN) return INT_MIN;
    return r;
}

#define floor(x) VorbisFloor(x)
#define malloc(n) VorbisMalloc(n)
#define realloc(p, n) VorbisRealloc(p, n)
#define free(p) VorbisFree(p)
#include <stb/stb_vorbis.h>
