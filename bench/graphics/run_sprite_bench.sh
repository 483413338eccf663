#!/usr/bin/env bash
# Builds the sprite benchmark and runs the scene three times for N = 1000,
# 5000 and 20000 in a real window under xvfb-run (vsync off, vblank_mode=0),
# then prints every run's median and 95th percentile frame time, the median
# of the three medians with their range, and the peak RSS at N = 5000
# (GNU time's "Maximum resident set size" of the benchmark process).
#
# Usage: bash bench/graphics/run_sprite_bench.sh   (BUILD_DIR overrides build-bench,
#        which is configured as a Release build when it does not exist yet)
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD="${BUILD_DIR:-build-bench}"
SIZES=(1000 5000 20000)
RUNS=3

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD" -j2 --target graphics_sprite_bench >/dev/null
BIN="$BUILD/bench/graphics/graphics_sprite_bench"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

for run in $(seq 1 $RUNS); do
  for n in "${SIZES[@]}"; do
    echo "run $run, N=$n ..." >&2
    vblank_mode=0 xvfb-run -a -s "-screen 0 1280x720x24" \
      /usr/bin/time -v -o "$OUT/time_${run}_$n" "$BIN" "$n" >"$OUT/out_${run}_$n" 2>&1
    line=$(grep -o 'N=[0-9]* frames=[0-9]* median_ms=[0-9.]* p95_ms=[0-9.]*' "$OUT/out_${run}_$n")
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$OUT/time_${run}_$n")
    echo "$run $line rss_kb=$rss" >>"$OUT/results"
  done
done

# One row per run and N, then the summary per N.
awk '
{
  run = $1
  for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
  n = v["N"]; med[n, run] = v["median_ms"]; p95[n, run] = v["p95_ms"]
  frames[n, run] = v["frames"]; rss[n, run] = v["rss_kb"]
  if (!(n in seen)) { seen[n] = 1; order[++count] = n }
  if (run > runs) runs = run
}
function sort3(a, b, c, out) {  # out[1] <= out[2] <= out[3]
  out[1] = a; out[2] = b; out[3] = c
  for (i = 1; i <= 3; ++i) for (j = i + 1; j <= 3; ++j) if (out[j] + 0 < out[i] + 0) { t = out[i]; out[i] = out[j]; out[j] = t }
}
END {
  printf "%-7s %-4s %-7s %-11s %-10s %-9s %s\n", "N", "run", "frames", "median_ms", "p95_ms", "fps", "peak_rss_MB"
  for (k = 1; k <= count; ++k) {
    n = order[k]
    for (r = 1; r <= runs; ++r)
      printf "%-7s %-4s %-7s %-11.3f %-10.3f %-9.1f %.1f\n", n, r, frames[n, r], med[n, r], p95[n, r], 1000 / med[n, r], rss[n, r] / 1024
  }
  print ""
  printf "%-7s %-18s %-22s %-16s %s\n", "N", "median_of_medians", "range_of_medians", "median_of_p95", "fps_at_median"
  for (k = 1; k <= count; ++k) {
    n = order[k]
    sort3(med[n, 1], med[n, 2], med[n, 3], m); sort3(p95[n, 1], p95[n, 2], p95[n, 3], p)
    printf "%-7s %-18.3f %-22s %-16.3f %.1f\n", n, m[2], sprintf("%.3f-%.3f (%.0f%%)", m[1], m[3], (m[3] - m[1]) / m[2] * 100), p[2], 1000 / m[2]
  }
  sort3(rss[5000, 1], rss[5000, 2], rss[5000, 3], q)
  printf "\nPeak RSS at N=5000: %.1f MB (median of %d runs; range %.1f-%.1f MB)\n", q[2] / 1024, runs, q[1] / 1024, q[3] / 1024
}' "$OUT/results"
