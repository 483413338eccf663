#!/usr/bin/env bash
# Every performance figure of the project against its budget, in one table.
#
#   bash bench/run_all.sh
#
# Installs the `bench` dependencies (scripts/deps.sh), configures a Release build of its own
# (BUILD_DIR, default build-perf), then runs:
#   - bench/game/run_game_bench.sh: the game's own figures (one update and one replay of each scripted
#     scene, the busiest frame in a real window, the start-up, the peak RSS in play);
#   - bench/graphics/run_compare.sh: the sprite scene beside SDL2's renderer and bare OpenGL;
#   - bench/graphics/count_instructions.sh: the engine's instructions per tinted, rotated sprite;
#   - bench/graphics/run_sprite_bench.sh: the sprite scene's peak RSS at N = 5000;
#   - bench/web/run_web_bench.sh: the web build in headless Chromium (download, navigation to the
#     front page, frame time in play), when the web build is there (bash scripts/web.sh makes it);
#     without it the table says the web figures were skipped and why.
# Each prints its figures as FIGURE<TAB>budget<TAB>measured<TAB>ok|over|info lines; this script gathers
# them into one Markdown table (figure, budget, measured, within budget) with the machine's load.
# Timings depend on what else the machine runs: compare the load averages printed with the table.
# A full run takes about fifteen minutes on two idle cores, most of it the sprite scene comparison;
# COMPARE_ROUNDS (default 5, what its budget asks for) and SIZES ("1000 5000 20000") shorten it.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD_DIR:-build-perf}"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

bash scripts/deps.sh bench || { echo "run_all.sh: installing the bench dependencies failed" >&2; exit 1; }
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTD_BUILD_TESTS=OFF >/dev/null || exit 1
fi
cmake --build "$BUILD" -j2 --target tumbledrift game_update_bench game_frame_bench game_startup_bench >/dev/null ||
  { echo "run_all.sh: the build failed" >&2; exit 1; }

LOAD_START="$(uptime)"
FAILED=()
RAN=()
run() { # name script [args...]: runs one figure script, keeping its output
  local name="$1"
  shift
  RAN+=("$name")
  echo "==== $name"
  if ! BUILD_DIR="$BUILD" bash "$@" 2>&1 | tee "$OUT/$name.log"; then FAILED+=("$name"); fi
}

run game bench/game/run_game_bench.sh
# The renderer's figures (sprite scene, SDL2 and bare OpenGL), where the scripts exist.
[ -f bench/graphics/run_compare.sh ] && run compare bench/graphics/run_compare.sh "${COMPARE_ROUNDS:-5}"
[ -f bench/graphics/count_instructions.sh ] && run instructions bench/graphics/count_instructions.sh
if [ -f bench/graphics/run_sprite_bench.sh ]; then
  run sprite_rss bench/graphics/run_sprite_bench.sh
  rss="$(sed -n 's/^Peak RSS at N=5000: \([0-9.]*\) MB.*/\1/p' "$OUT/sprite_rss.log" | tail -1)"
  [ -n "$rss" ] && printf "peak RSS of the sprite scene at N = 5000 (median of 3 runs)\t-\t%s MB\tinfo\n" "$rss" \
    >"$OUT/sprite_rss.figures"
fi
# The browser's figures, on the web build as it stands (this script does not make one).
SKIPPED=()
if [ -f bench/web/run_web_bench.sh ]; then
  if [ -f build-web/site/tumbledrift.wasm ]; then
    run web bench/web/run_web_bench.sh
  else
    SKIPPED+=("web (no web build in build-web/site: bash scripts/web.sh makes one)")
  fi
fi
LOAD_END="$(uptime)"

echo
echo "## Performance figures"
echo
echo "Load at start: ${LOAD_START#*load average: }; at the end: ${LOAD_END#*load average: } (1, 5, 15 min; 2 cores)"
echo
echo "| Figure | Budget | Measured | Within budget |"
echo "|---|---|---|---|"
for name in "${RAN[@]}"; do cat "$OUT/$name.log" "$OUT/$name.figures" 2>/dev/null; done | awk -F'\t' '
  NF == 4 && $4 ~ /^(ok|over|info)$/ {
    verdict = $4 == "ok" ? "yes" : ($4 == "over" ? "**no**" : "-")
    printf "| %s | %s | %s | %s |\n", $1, $2, $3, verdict
  }'
if [ ${#SKIPPED[@]} -gt 0 ]; then
  echo
  echo "Skipped: ${SKIPPED[*]}"
fi
if [ ${#FAILED[@]} -gt 0 ]; then
  echo
  echo "Scripts that failed (their figures are missing above): ${FAILED[*]}"
  exit 1
fi
