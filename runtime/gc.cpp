// The incremental collector: allocation, marking, sweeping and the step rule.
#include "runtime/gc.h"

#include <climits>
#include <cstdlib>
#include <vector>

// Colour of unmarked objects; flipped at every sweep.
int gc_markbit = 1;

// The four lists, each circular through its own static sentinel.
gc_object gc_free_list{gc_static_tag{}};
gc_object gc_marked_list{gc_static_tag{}};
gc_object gc_unmarked_list{gc_static_tag{}};
gc_object gc_queued_list{gc_static_tag{}};

// Free small blocks per size class (8 to 56 bytes), linked through their first word.
gc_object* gc_cache[8];

// Byte counters.
int gc_new_bytes;
int gc_alloced_bytes;
int gc_marked_bytes;
int gc_free_bytes;
std::atomic<int> gc_ext_new_bytes{0};

namespace {

// Blocks handed out by gc_object_alloc whose objects are not constructed yet.
// Usually one; more while a new-initializer itself allocates (new A(new B)).
struct PendingBlock {
    char* start;
    int size;
};
constexpr int kMaxPending = 16;
PendingBlock pending[kMaxPending];
int pendingCount;

// Marking functions of the modules' reference globals.
std::vector<void (*)()>& rootFunctions() {
    static std::vector<void (*)()> fns;
    return fns;
}

void initList(gc_object& sentinel) {
    sentinel.next = sentinel.prev = &sentinel;
}

// Moves every object of `from` to the end of `to`, leaving `from` empty.
void spliceToEnd(gc_object& from, gc_object& to) {
    if (from.next == &from) return;
    gc_object* first = from.next;
    gc_object* last = from.prev;
    first->prev = to.prev;
    to.prev->next = first;
    last->next = &to;
    to.prev = last;
    initList(from);
}

} // namespace

gc_object::gc_object() {
    char* self = reinterpret_cast<char*>(this);
    for (int i = pendingCount - 1; i >= 0; --i) {
        if (self < pending[i].start || self >= pending[i].start + pending[i].size) continue;
        // The gc_object part may sit inside the block (after other bases),
        // so the header is written here rather than at the block's start.
        int size = pending[i].size;
        for (int k = i + 1; k < pendingCount; ++k)
            pending[k - 1] = pending[k];
        --pendingCount;
        flags = gc_markbit | size;
        gc_insert_before_op(this, &gc_unmarked_list);
        gc_alloced_bytes += size;
        return;
    }
    next = prev = this;
    flags = 3;
}

gc_object::gc_object(gc_static_tag) : next(this), prev(this), flags(3) {}

void* gc_object::operator new(std::size_t size) {
    return gc_object_alloc(static_cast<int>(size));
}

void gc_init_lists() {
    initList(gc_free_list);
    initList(gc_marked_list);
    initList(gc_unmarked_list);
    initList(gc_queued_list);
}

void gc_reclaim(int target) {
    if (target < 0) target = 0;
    while (gc_free_bytes > target && gc_free_list.next != &gc_free_list) {
        gc_object* p = gc_free_list.next;
        gc_remove_op(p);
        gc_object_free(p);
    }
}

void* gc_object_alloc(int size) {
    size = (size + 7) & ~7;
    gc_new_bytes += size;
    // Each allocation pays for itself by destroying as much old garbage.
    gc_reclaim(gc_free_bytes - size);
    void* block;
    if (size <= 63 && gc_cache[size >> 3]) {
        block = gc_cache[size >> 3];
        gc_cache[size >> 3] = *static_cast<gc_object**>(block);
    } else {
        block = std::malloc(static_cast<size_t>(size));
    }
    if (pendingCount == kMaxPending) {
        // Only a block whose construction never happened can be this old.
        for (int k = 1; k < kMaxPending; ++k)
            pending[k - 1] = pending[k];
        --pendingCount;
    }
    pending[pendingCount++] = {static_cast<char*>(block), size};
    return block;
}

void gc_object_free(gc_object* p) {
    int size = p->flags & ~7;
    void* block = dynamic_cast<void*>(p); // the complete object starts the block
    p->~gc_object();
    gc_free_bytes -= size;
    if (size <= 63) {
        *static_cast<gc_object**>(block) = gc_cache[size >> 3];
        gc_cache[size >> 3] = static_cast<gc_object*>(block);
    } else {
        std::free(block);
    }
}

void gc_register_roots(void (*fn)()) {
    for (auto f : rootFunctions()) {
        if (f == fn) return;
    }
    rootFunctions().push_back(fn);
}

void gc_mark() {
    for (auto f : rootFunctions())
        f();
}

void gc_mark_queued(int tomark) {
    while (gc_marked_bytes < tomark && gc_queued_list.next != &gc_queued_list) {
        gc_object* p = gc_queued_list.next;
        gc_remove_op(p);
        gc_insert_before_op(p, &gc_marked_list);
        gc_marked_bytes += p->flags & ~7;
        p->mark();
    }
}

void gc_sweep() {
    int garbage = gc_alloced_bytes - gc_marked_bytes;
    if (garbage != 0) {
        // Unreachable objects wait on the free list; later allocations destroy them.
        spliceToEnd(gc_unmarked_list, gc_free_list);
        gc_free_bytes += garbage;
    }
    spliceToEnd(gc_marked_list, gc_unmarked_list);
    gc_alloced_bytes = gc_marked_bytes;
    gc_marked_bytes = 0;
    gc_markbit ^= 1;
}

void gc_full_finish() {
    gc_mark_queued(INT_MAX);
    gc_sweep();
    gc_mark();
    gc_new_bytes = 0;
}

void gc_collect_step() {
    int ext = gc_ext_new_bytes.load();
    if (static_cast<long long>(gc_new_bytes) + ext > GC_LIMIT) {
        // Subtract what was read, so additions made meanwhile still count.
        gc_ext_new_bytes.fetch_sub(ext);
        gc_full_finish();
        return;
    }
    long long tomark =
        gc_new_bytes + static_cast<long long>(gc_alloced_bytes - gc_new_bytes) * gc_new_bytes / GC_LIMIT;
    gc_mark_queued(tomark > INT_MAX ? INT_MAX : static_cast<int>(tomark));
}

void gc_ext_malloced(int bytes) {
    gc_ext_new_bytes.fetch_add(bytes);
}
