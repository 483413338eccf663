#!/usr/bin/env bash
# The game's own figures on scripted scenes of the real game object:
#   - one update and one replay of the busiest play scene, the main menu with both score boards and
#     the options screen, windowless: instructions (valgrind's callgrind, collecting only inside the
#     measured update and replay), time (median of 3000) and the display list's records;
#   - the busiest frame end to end (update, render with the renderer's flushes, buffer swap) in a real
#     window under xvfb-run (screen 1280 x 720, vsync off): at 640 x 480 and full screen at 1280 x 720;
#   - the start-up, from process start to the first picture, the end of loading and the main menu
#     taking input, and the slowest loader step (median of RUNS runs);
#   - the peak resident set size of the game in play (the frame benchmark's process).
# Every figure ends up in one line for bench/run_all.sh at the end:
#   FIGURE<TAB>budget<TAB>measured<TAB>ok|over|info
#
# Usage: bash bench/game/run_game_bench.sh
#   BUILD_DIR (default build-bench2, configured as Release when new), RUNS (start-ups, default 5),
#   FRAMES (frames per window size, default 300), CALLGRIND=0 skips the instruction counts.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD="${BUILD_DIR:-build-bench2}"
RUNS="${RUNS:-5}"
FRAMES="${FRAMES:-300}"
BIN="$BUILD/bench/game"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTD_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" -j2 --target game_update_bench game_frame_bench game_startup_bench >/dev/null

load() { uptime | sed 's/.*load average: //'; }
# The games below have no sound card here: OpenAL's null device stands in, as in the tests.
export ALSOFT_DRIVERS=null vblank_mode=0
XVFB=(xvfb-run -a -s "-screen 0 1280x720x24")

# [1] One update and one replay, windowless.
echo "== one update and one replay, windowless (load $(load))"
for scene in play menu options; do
  "$BIN/game_update_bench" "$scene" 2>"$OUT/$scene.err" | tee "$OUT/$scene.time"
  if [ "${CALLGRIND:-1}" != 0 ]; then
    valgrind --tool=callgrind --callgrind-out-file="$OUT/$scene.cg" --collect-atstart=no \
      --toggle-collect=td_bench_update --toggle-collect=td_bench_replay \
      "$BIN/game_update_bench" "$scene" --callgrind >/dev/null 2>"$OUT/$scene.vg"
    callgrind_annotate --inclusive=yes --threshold=100 "$OUT/$scene.cg" >"$OUT/$scene.annotate"
    # The update runs 11 times (one to count the records, ten measured), the replay 10 times.
    awk -v scene="$scene" '
      /td_bench_update / { gsub(",", "", $1); u = $1 / 11 }
      /td_bench_replay / { gsub(",", "", $1); r = $1 / 10 }
      END { printf "%s update_instructions=%d replay_instructions=%d\n", scene, u, r }' \
      "$OUT/$scene.annotate" | tee "$OUT/$scene.instr"
    echo "   where the $scene update's instructions go (self cost, top 8):"
    callgrind_annotate --threshold=100 "$OUT/$scene.cg" >"$OUT/$scene.self"
    awk '/^ *[0-9,]+ +\(/ && !/PROGRAM TOTALS/' "$OUT/$scene.self" | sed -E 's/ \[[^]]*\]$//; s/^/     /' |
      sed -n 1,8p
  fi
done

# [2] The busiest frame in a real window.
echo "== the busiest frame in a real window (load $(load))"
"${XVFB[@]}" "$BIN/game_frame_bench" "$FRAMES" 2>/dev/null | tee "$OUT/frame640"
"${XVFB[@]}" "$BIN/game_frame_bench" "$FRAMES" --fullscreen 2>/dev/null | tee "$OUT/frame1280"

# [3] Start-up.
echo "== start-up, $RUNS runs (load $(load))"
"${XVFB[@]}" "$BIN/game_startup_bench" "$RUNS" 2>/dev/null | tee "$OUT/startup"
LOAD_END="$(load)"

# One value of key=value from a file.
val() { grep -o "$2=[^ ]*" "$1" | tail -1 | cut -d= -f2; }
# FIGURE<TAB>budget<TAB>measured<TAB>status: status from measured <= limit when there is a limit.
fig() {
  local name="$1" budget="$2" value="$3" unit="$4" limit="${5:-}" status=info
  if [ -n "$limit" ] && [ -n "$value" ]; then
    status=$(awk -v v="$value" -v l="$limit" 'BEGIN { print (v + 0 <= l + 0) ? "ok" : "over" }')
  fi
  printf "%s\t%s\t%s %s\t%s\n" "$name" "$budget" "${value:-n/a}" "$unit" "$status" >>"$OUT/figures"
}

: >"$OUT/figures"
for scene in play menu options; do
  case $scene in
    play) label="busiest play scene" ;;
    menu) label="main menu, both score boards" ;;
    options) label="options screen" ;;
  esac
  if [ -f "$OUT/$scene.instr" ]; then
    if [ "$scene" = play ]; then
      fig "one update, $label (instructions)" "at most 500,000" "$(val "$OUT/$scene.instr" update_instructions)" instr 500000
    else
      fig "one update, $label (instructions)" "-" "$(val "$OUT/$scene.instr" update_instructions)" instr
    fi
    fig "one replay, $label (instructions, display list only)" "-" "$(val "$OUT/$scene.instr" replay_instructions)" instr
  fi
  fig "one update, $label (time, median)" "-" "$(val "$OUT/$scene.time" update_us_median)" us
  fig "one replay, $label (time, median, display list only)" "-" "$(val "$OUT/$scene.time" replay_us_median)" us
  fig "display-list records, $label" "-" "$(val "$OUT/$scene.time" records)" records
done
for size in 640 1280; do
  f="$OUT/frame$size"
  dims="$(val "$f" window | tr x ' ' | awk '{print $1 " x " $2}')"
  [ "$size" = 1280 ] && dims="$dims full screen"
  fig "busiest frame, $dims (median; update $(val "$f" update_ms_median) ms, replay and flushes $(val "$f" render_ms_median) ms, rasterizer $(val "$f" raster_ms_median) ms, swap $(val "$f" swap_ms_median) ms)" \
    "at most 16.7 ms" "$(val "$f" frame_ms_median)" ms 16.7
  fig "busiest frame, $dims (95th percentile)" "-" "$(val "$f" frame_ms_p95)" ms
done
rss=$(awk -v a="$(val "$OUT/frame640" peak_rss_kb)" -v b="$(val "$OUT/frame1280" peak_rss_kb)" \
  'BEGIN { m = a > b ? a : b; printf "%.1f", m / 1024 }')
fig "peak RSS of the game in play (busiest scene, real window)" "at most 200 MB" "$rss" MB 200
s="$OUT/startup"
fig "start-up: to the first picture (median of $RUNS)" "-" "$(val "$s" first_picture_ms)" ms
fig "start-up: to the end of loading (median of $RUNS)" "-" "$(val "$s" loaded_ms)" ms
fig "start-up: to the main menu taking input (median of $RUNS)" "at most 1300 ms" "$(val "$s" menu_input_ms)" ms 1300
fig "start-up: slowest loader step (step $(val "$s" slowest_step), median of $RUNS)" "at most 50 ms" \
  "$(val "$s" slowest_step_ms)" ms 50

echo "== load at the end: $LOAD_END"
echo "== figures"
cat "$OUT/figures"
