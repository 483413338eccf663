// The asynchronous event pump and its list of sources.
#include "net/async_event.h"

// Event sources
c_Stack3* bb_asyncevent__sources;
c_IAsyncEventSource* bb_asyncevent__current;

namespace {

void MarkRoots() {
    gc_mark_q(bb_asyncevent__sources);
    gc_mark_q(bb_asyncevent__current);
}

} // namespace

void bb_asyncevent_init() {
    static bool registered = false;
    if (!registered) {
        gc_register_roots(MarkRoots);
        registered = true;
    }
    gc_assign(bb_asyncevent__sources, (new c_Stack3)->m_new());
    gc_assign(bb_asyncevent__current, nullptr);
}

int bb_asyncevent_AddAsyncEventSource(c_IAsyncEventSource* source) {
    if (bb_asyncevent__sources->p_Contains2(source)) bbError("Async event source is already active");
    bb_asyncevent__sources->p_Push(source);
    return 0;
}

int bb_asyncevent_RemoveAsyncEventSource(c_IAsyncEventSource* source) {
    // The pump then stays at the same index, where the next source now is.
    if (source == bb_asyncevent__current) gc_assign(bb_asyncevent__current, nullptr);
    bb_asyncevent__sources->p_RemoveEach(source);
    return 0;
}

int bb_asyncevent_UpdateAsyncEvents() {
    if (bb_asyncevent__current) return 0;
    int i = 0;
    // The length is read afresh: a handler may add sources, which run in this pass.
    while (i < bb_asyncevent__sources->p_Length2()) {
        gc_assign(bb_asyncevent__current, bb_asyncevent__sources->p_Get(i));
        bb_asyncevent__current->p_UpdateAsyncEvents();
        if (bb_asyncevent__current) ++i;
    }
    gc_assign(bb_asyncevent__current, nullptr);
    return 0;
}
