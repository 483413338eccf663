// The incremental collector: object header, lists, marking and the write barrier.
//
// Every collected object derives from gc_object and is created with plain
// `new` (the class allocation functions go through gc_object_alloc). The
// collector keeps four circular lists with static sentinels: unmarked
// (white), queued (grey), marked (black) and free (garbage found by a sweep,
// destroyed later by the allocations that need its memory). Collection steps
// run only between host calls, so the stack is never scanned: every
// reference a step must see lives in a registered root or in a field that
// the owning class reports from mark().
//
// Rules for every collected class:
//   - override mark() and call gc_mark_q(field) on each reference field;
//   - store references into fields, globals and array elements only through
//     gc_assign(slot, value) (the write barrier); locals need nothing;
//   - a module with reference globals registers a function that marks them
//     with gc_register_roots from its init function.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// Tag for the few objects that live outside the collector (list sentinels,
// shared empty arrays): colour 3, never marked, moved or freed.
struct gc_static_tag {};

class gc_object {
public:
    gc_object* next;
    gc_object* prev;
    int flags; // bits 0-1 colour, bit 2 zero, bits 3+ allocated size in bytes

    // Links the object into the unmarked list when it was just handed out by
    // gc_object_alloc; any other object becomes a never-collected static.
    gc_object();
    explicit gc_object(gc_static_tag);
    gc_object(const gc_object&) = delete;
    gc_object& operator=(const gc_object&) = delete;
    virtual ~gc_object() {}
    // Reports the object's references (gc_mark_q on each); nothing by default.
    virtual void mark() {}

    static void* operator new(std::size_t size);
    // Objects are never deleted explicitly: the collector destroys garbage
    // itself. This is only reached if a constructor throws, which no
    // collected class does (construction work happens in m_new).
    static void operator delete(void*) {}
    static void* operator new(std::size_t, void* where) { return where; }
    static void operator delete(void*, void*) {}
};

// Common base of every interface type; implementations derive from an
// interface as a virtual base beside their Object base.
class gc_interface {
public:
    virtual ~gc_interface() {}
};

// Collector state (main thread only, except gc_ext_new_bytes).
extern int gc_markbit; // colour of unmarked objects this cycle: 0 or 1
extern gc_object gc_free_list;
extern gc_object gc_marked_list;
extern gc_object gc_unmarked_list;
extern gc_object gc_queued_list;
extern gc_object* gc_cache[8]; // free small blocks, index = size / 8
// Byte counters: new since the last sweep, on the live lists, marked this
// cycle, waiting on the free list.
extern int gc_new_bytes;
extern int gc_alloced_bytes;
extern int gc_marked_bytes;
extern int gc_free_bytes;
// Large native buffers handed out since the last sweep; any thread may add.
extern std::atomic<int> gc_ext_new_bytes;

// New allocation (plus native buffers) after which a step finishes the cycle.
constexpr int GC_LIMIT = 0x800000;

// Start-up: empties the four lists.
void gc_init_lists();
// Memory for a new object of size bytes (rounded up to a multiple of 8);
// first destroys at least as many bytes of old garbage, when there is that much.
void* gc_object_alloc(int size);
// Runs p's destructor and returns its block (to the small-size cache or the heap).
void gc_object_free(gc_object* p);
// Destroys garbage from the front of the free list until gc_free_bytes <= target.
void gc_reclaim(int target);

// A module's function that marks its reference globals (gc_mark_q on each).
void gc_register_roots(void (*fn)());
// Queues every root: starts a cycle.
void gc_mark();
// Scans queued objects until gc_marked_bytes reaches tomark.
void gc_mark_queued(int tomark);
// Ends the cycle: unmarked objects become garbage, survivors turn unmarked.
void gc_sweep();
// Scans everything queued, sweeps and starts the next cycle.
void gc_full_finish();
// The step after each host call (after the delegate is marked): the full
// finish once GC_LIMIT bytes are new, else an increment paced by allocation.
void gc_collect_step();
// Counts a large native buffer towards the next full finish (atomic).
void gc_ext_malloced(int bytes);

// Header list operations.
inline void gc_remove_op(gc_object* p) {
    p->next->prev = p->prev;
    p->prev->next = p->next;
}
inline void gc_insert_before_op(gc_object* p, gc_object* succ) {
    p->next = succ;
    p->prev = succ->prev;
    succ->prev->next = p;
    succ->prev = p;
}

// Immediate mark: scanned now.
inline void gc_mark_object(gc_object* p) {
    if (p && (p->flags & 3) == gc_markbit) {
        p->flags ^= 1;
        gc_marked_bytes += p->flags & ~7;
        gc_remove_op(p);
        gc_insert_before_op(p, &gc_marked_list);
        p->mark();
    }
}

// Queued mark: scanned by a later gc_mark_queued.
inline void gc_mark_q_object(gc_object* p) {
    if (p && (p->flags & 3) == gc_markbit) {
        p->flags ^= 1;
        gc_remove_op(p);
        gc_insert_before_op(p, &gc_queued_list);
    }
}

// The collected object behind an object or interface pointer; an interface
// reference that does not convert is ignored (null).
template <class T> inline gc_object* gc_object_of(T* p) {
    typedef typename std::remove_cv<T>::type U;
    if constexpr (std::is_base_of<gc_object, U>::value) {
        return const_cast<U*>(p);
    } else {
        static_assert(std::is_base_of<gc_interface, U>::value,
                      "only collected objects and interfaces can be marked or assigned");
        return p ? dynamic_cast<gc_object*>(const_cast<U*>(p)) : nullptr;
    }
}

template <class T> inline void gc_mark(T* p) {
    gc_mark_object(gc_object_of(p));
}
template <class T> inline void gc_mark_q(T* p) {
    gc_mark_q_object(gc_object_of(p));
}
inline void gc_mark_q(std::nullptr_t) {}

// The write barrier: every store of a reference into a field, global or
// array element goes through here.
template <class T, class U> inline T* gc_assign(T*& slot, U* value) {
    gc_mark_q(value);
    slot = value;
    return slot;
}
template <class T> inline T* gc_assign(T*& slot, std::nullptr_t) {
    slot = nullptr;
    return slot;
}
