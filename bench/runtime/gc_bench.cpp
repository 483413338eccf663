// Collector costs: allocation, one increment and one full finish with 100k live objects.
#include <benchmark/benchmark.h>

#include "runtime/runtime.h"

namespace {

// A small collected object with one reference.
class Node : public Object {
public:
    Node* m_next = nullptr;
    void mark() override { gc_mark_q(m_next); }
};

// The live set: 1000 chains of 100 nodes under one root array.
Array<Node*> g_live;
void MarkLive() {
    gc_mark_q(g_live);
}

void BuildLiveSet(int chains, int length) {
    gc_register_roots(MarkLive);
    gc_assign(g_live, Array<Node*>(chains));
    for (int c = 0; c < chains; ++c) {
        Node* prev = nullptr;
        for (int i = 0; i < length; ++i) {
            Node* n = new Node;
            if (prev) {
                gc_assign(prev->m_next, n);
            } else {
                gc_assign(g_live[c], n);
            }
            prev = n;
        }
    }
    gc_full_finish();
    gc_full_finish();
    gc_reclaim(0);
}

void DropLiveSet() {
    gc_assign(g_live, Array<Node*>());
    gc_full_finish();
    gc_full_finish();
    gc_reclaim(0);
}

// Steady state: every allocation destroys about its size of old garbage; a
// collection step follows every 1000 allocations, like one host call.
void BM_Allocation(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        Node* p = new Node;
        benchmark::DoNotOptimize(p);
        if (++n == 1000) {
            n = 0;
            gc_collect_step();
        }
    }
}
BENCHMARK(BM_Allocation);

// One collection step after a host call that allocated 16 KiB, with 100k
// live objects surviving from the last cycle.
void BM_Increment100k(benchmark::State& state) {
    BuildLiveSet(1000, 100);
    for (auto _ : state) {
        state.PauseTiming();
        gc_full_finish(); // a fresh cycle: roots queued, nothing new yet
        for (int i = 0; i < 16384 / 40; ++i)
            new Node;
        state.ResumeTiming();
        gc_collect_step();
    }
    state.counters["marked_bytes"] = gc_marked_bytes;
    DropLiveSet();
}
BENCHMARK(BM_Increment100k)->Unit(benchmark::kMicrosecond);

// The full finish: scan all 100k live objects, sweep, queue the roots.
void BM_FullFinish100k(benchmark::State& state) {
    BuildLiveSet(1000, 100);
    for (auto _ : state)
        gc_full_finish();
    state.counters["alloced_bytes"] = gc_alloced_bytes;
    DropLiveSet();
}
BENCHMARK(BM_FullFinish100k)->Unit(benchmark::kMillisecond);

} // namespace
