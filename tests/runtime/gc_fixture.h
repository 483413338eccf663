// Collected test objects and a fixture that starts every test from a quiet
// collector: the previous garbage destroyed and the roots freshly queued.
#pragma once

#include <gtest/gtest.h>

#include "runtime/runtime.h"

// A collected object with one reference field that counts its destructions.
class Counted : public Object {
public:
    static int destroyed;
    Counted* m_ref = nullptr;

    ~Counted() override { ++destroyed; }
    void mark() override { gc_mark_q(m_ref); }
};

// The test module's reference global and its root-marking function.
extern Counted* g_testRoot;
void MarkTestRoots();

// True when p is on the list with the given sentinel.
bool OnList(gc_object& list, const gc_object* p);
int ListCount(gc_object& list);

class Collector : public testing::Test {
protected:
    void SetUp() override {
        gc_register_roots(MarkTestRoots);
        g_testRoot = nullptr;
        gc_full_finish();
        gc_full_finish();
        gc_reclaim(0);
        Counted::destroyed = 0;
    }
    void TearDown() override { g_testRoot = nullptr; }
};
