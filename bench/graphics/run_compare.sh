#!/usr/bin/env bash
# The sprite scene in wall time, the engine beside SDL2's renderer and the
# bare OpenGL floor, interleaved: every round runs each program once at each
# N (the order of the programs turns from round to round, so none always
# runs first), each in its own window under xvfb-run with vsync off. Every
# run prints its median frame time; the script prints, per program and N,
# the median of the rounds' medians with their range, and the engine's
# ratio to each of the others and to the faster of the two.
#
# Usage: bash bench/graphics/run_compare.sh [ROUNDS]   (default 5 rounds)
#   BUILD_DIR (build-bench, configured as Release when new), SIZES ("1000 5000 20000"),
#   BUDGET_SIZES ("5000 20000": the sizes that have a budget; 1000 is for information)
# Output: one row per run (with the load average at that moment), the summary
# table (wall time, and the CPU time per frame of the main thread and of the
# whole process, which other load on the machine disturbs far less), the
# ratios, then one line per budgeted figure for bench/run_all.sh:
#   FIGURE<TAB>budget<TAB>measured<TAB>ok|over
# The budget: the engine's median at most 3% above the faster of SDL2's and
# the bare OpenGL program's median. Without SDL2 the floor alone is used.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD="${BUILD_DIR:-build-bench}"
ROUNDS="${1:-5}"
read -r -a SIZES <<<"${SIZES:-1000 5000 20000}"
read -r -a BUDGET_SIZES <<<"${BUDGET_SIZES:-5000 20000}"
HERE=bench/graphics

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD" -j2 --target graphics_sprite_bench graphics_gl_sprite_bench >/dev/null
cmake --build "$BUILD" -j2 --target graphics_sdl_sprite_bench >/dev/null 2>&1 || true
PROGRAMS=(engine gl)
[ -x "$BUILD/$HERE/graphics_sdl_sprite_bench" ] && PROGRAMS=(engine sdl gl)
declare -A BINARY=([engine]=graphics_sprite_bench [sdl]=graphics_sdl_sprite_bench [gl]=graphics_gl_sprite_bench)
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

echo "load at start: $(uptime)"
printf "%-6s %-7s %-7s %-7s %-10s %-9s %-12s %-15s %s\n" round N program frames median_ms p95_ms main_cpu_ms process_cpu_ms load_1min
count=${#PROGRAMS[@]}
for round in $(seq 1 "$ROUNDS"); do
  for n in "${SIZES[@]}"; do
    for i in $(seq 0 $((count - 1))); do
      prog=${PROGRAMS[$(((i + round) % count))]}
      log="$OUT/$prog.$n.$round"
      vblank_mode=0 xvfb-run -a -s "-screen 0 1280x720x24" "$BUILD/$HERE/${BINARY[$prog]}" "$n" >"$log" 2>&1 ||
        { cat "$log" >&2; exit 1; }
      line=$(grep -o 'frames=[0-9]* median_ms=[0-9.]* p95_ms=[0-9.]* main_cpu_ms=[0-9.]* process_cpu_ms=[0-9.]*' "$log")
      load=$(cut -d' ' -f1 /proc/loadavg)
      echo "$round $n $prog $line $load" >>"$OUT/results"
      echo "$line" | awk -v r="$round" -v n="$n" -v p="$prog" -v l="$load" '{
        for (i = 1; i <= 5; ++i) { split($i, kv, "="); v[i] = kv[2] }
        printf "%-6s %-7s %-7s %-7s %-10s %-9s %-12s %-15s %s\n", r, n, p, v[1], v[2], v[3], v[4], v[5], l }'
    done
  done
done
echo "load at end: $(uptime)"
echo

awk -v sizes="${SIZES[*]}" -v budgeted="${BUDGET_SIZES[*]}" -v programs="${PROGRAMS[*]}" '
function median(list,    v, k, i, j, t) {  # median of a space-separated list
  k = split(list, v, " ")
  for (i = 1; i <= k; ++i) for (j = i + 1; j <= k; ++j) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
  lo[list] = v[1]; hi[list] = v[k]
  return k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
}
{
  split($5, m, "="); runs[$2, $3] = runs[$2, $3] " " m[2]
  split($7, c, "="); mainCpu[$2, $3] = mainCpu[$2, $3] " " c[2]
  split($8, c, "="); procCpu[$2, $3] = procCpu[$2, $3] " " c[2]
}
END {
  ns = split(sizes, N, " "); np = split(programs, P, " ")
  printf "%-7s %-8s %-11s %-17s %-5s %-19s %s\n", "N", "program", "median_ms", "range_ms", "runs", "main_cpu_ms/frame", "process_cpu_ms/frame"
  for (a = 1; a <= ns; ++a) for (b = 1; b <= np; ++b) {
    l = runs[N[a], P[b]]; med[N[a], P[b]] = median(l)
    printf "%-7s %-8s %-11.3f %-17s %-5d %-19.3f %.3f\n", N[a], P[b], med[N[a], P[b]], sprintf("%.3f-%.3f", lo[l], hi[l]),
      split(l, x, " "), median(mainCpu[N[a], P[b]]), median(procCpu[N[a], P[b]])
  }
  print "(CPU columns: medians per measured frame; the main thread is where the engine, SDL2 and the"
  print " driver'"'"'s vertex work and binning run, the rest of the process is the rasterizer'"'"'s threads)"
  print ""
  printf "%-7s %-14s %-14s %-22s\n", "N", "engine/SDL2", "engine/GL", "engine/faster of both"
  for (a = 1; a <= ns; ++a) {
    n = N[a]; e = med[n, "engine"]; g = med[n, "gl"]; s = med[n, "sdl"]
    best = g; bestName = "bare OpenGL"
    if (s != "" && s + 0 > 0 && s + 0 < best + 0) { best = s; bestName = "SDL2" }
    ratio[n] = e / best; bestOf[n] = bestName; bestMs[n] = best
    printf "%-7s %-14s %-14.3f %.3f (%s)\n", n, (s != "" && s + 0 > 0) ? sprintf("%.3f", e / s) : "-", e / g, e / best, bestName
  }
  print ""
  nb = split(budgeted, B, " ")
  for (a = 1; a <= nb; ++a) {
    n = B[a]; if (!((n, "engine") in med)) continue
    s = med[n, "sdl"]
    printf "sprite scene N=%s: engine vs faster of SDL2 and bare OpenGL (median of %d interleaved runs)\tat most 3%% slower\t%+.1f%% (engine %.2f ms, SDL2 %s ms, bare OpenGL %.2f ms)\t%s\n",
      n, split(runs[n, "engine"], x, " "), (ratio[n] - 1) * 100, med[n, "engine"],
      (s != "" && s + 0 > 0) ? sprintf("%.2f", s) : "-", med[n, "gl"], ratio[n] <= 1.03 ? "ok" : "over"
  }
}' "$OUT/results"
