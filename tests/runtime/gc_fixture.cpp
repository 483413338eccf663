#include "tests/runtime/gc_fixture.h"

int Counted::destroyed = 0;
Counted* g_testRoot = nullptr;

void MarkTestRoots() {
    gc_mark_q(g_testRoot);
}

bool OnList(gc_object& list, const gc_object* p) {
    for (gc_object* o = list.next; o != &list; o = o->next) {
        if (o == p) return true;
    }
    return false;
}

int ListCount(gc_object& list) {
    int n = 0;
    for (gc_object* o = list.next; o != &list; o = o->next)
        ++n;
    return n;
}
