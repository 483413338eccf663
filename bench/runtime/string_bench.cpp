// String building and slicing costs.
#include <benchmark/benchmark.h>

#include "runtime/runtime.h"

namespace {

String Text(int n) {
    String s;
    for (int i = 0; i < n; ++i)
        s = s + String::FromChar('a' + i % 26);
    return s;
}

// Two non-empty strings: one allocation of the final size.
void BM_StringConcat(benchmark::State& state) {
    String a = Text(static_cast<int>(state.range(0)));
    String b = Text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        String c = a + b;
        benchmark::DoNotOptimize(c.Identity());
    }
}
BENCHMARK(BM_StringConcat)->Arg(8)->Arg(64)->Arg(1024);

// The frame-rate line's shape: literal + number + literal ...
void BM_StringConcatLine(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        String line = String("Update ") + String(60) + String(" - Render ") + String(n++ & 127) +
                      String(" (") + String(1234) + String(" sprites)");
        benchmark::DoNotOptimize(line.Identity());
    }
}
BENCHMARK(BM_StringConcatLine);

// A middle part: a fresh representation.
void BM_StringSlice(benchmark::State& state) {
    String s = Text(static_cast<int>(state.range(0)));
    int quarter = static_cast<int>(state.range(0) / 4);
    for (auto _ : state) {
        String part = s.Slice(quarter, -quarter);
        benchmark::DoNotOptimize(part.Identity());
    }
}
BENCHMARK(BM_StringSlice)->Arg(64)->Arg(1024);

// The whole string: shared, no allocation.
void BM_StringSliceWhole(benchmark::State& state) {
    String s = Text(1024);
    for (auto _ : state) {
        String part = s.Slice(0);
        benchmark::DoNotOptimize(part.Identity());
    }
}
BENCHMARK(BM_StringSliceWhole);

// Split and join of a record-like text (allocates a collected array).
void BM_StringSplitJoin(benchmark::State& state) {
    String record = String("ZAMP_v2.0");
    for (int i = 0; i < 64; ++i)
        record = record + String("|") + String(i * 37);
    String bar("|");
    int n = 0;
    for (auto _ : state) {
        String again = bar.Join(record.Split(bar));
        benchmark::DoNotOptimize(again.Identity());
        if (++n % 256 == 0) gc_collect_step(); // as the host would between calls
    }
}
BENCHMARK(BM_StringSplitJoin);

} // namespace
