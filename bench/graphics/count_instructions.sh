#!/usr/bin/env bash
# Instructions per tinted, rotated sprite in each renderer's own code: the
# engine (bb_graphics_SetColor + bb_graphics_DrawImage2 and its share of the
# batch flushes), SDL2's renderer (SDL_SetTextureColorMod + SDL_RenderCopyExF
# and its share of the command queue SDL runs at present), and the bare
# OpenGL program (computing the rotated quads itself) as the floor.
#
# Method. Each program draws the sprite scene (N = 1000 by default) under
# valgrind's callgrind in a real window under xvfb-run. Collection is
# switched on only inside the program's DrawSprites function (the frame's
# drawing loop) and, for SDL2, inside SDL_RenderPresent, where SDL turns its
# queued commands into OpenGL calls; the swap itself is OpenGL's. Of the
# collected instructions, everything spent in OpenGL and the driver
# (split_callgrind.awk: the inclusive cost of every call from the program's
# own objects into libGL, libGLX, libglapi, the DRI driver and the GL
# dispatcher's stubs) is taken off, so sine, cosine, the C library and the
# program's own code remain. Each program runs twice, with a few and with
# more frames; the difference divided by (extra frames x N) is the figure,
# which leaves out the one-time costs of the first frame.
#
# Usage: bash bench/graphics/count_instructions.sh   (BUILD_DIR: build-bench,
#        N: 1000; FRAMES_SHORT, FRAMES_LONG: 2 and 6 frames after one warm-up;
#        KEEP_DIR: a folder to keep the callgrind profiles in, for callgrind_annotate)
# Output: a table of the counts, then one line per figure for bench/run_all.sh:
#   FIGURE<TAB>budget<TAB>measured<TAB>ok|over
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD="${BUILD_DIR:-build-bench}"
N="${N:-1000}"
SHORT="${FRAMES_SHORT:-2}"
LONG="${FRAMES_LONG:-6}"
HERE=bench/graphics

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD" -j2 --target graphics_sprite_bench graphics_gl_sprite_bench >/dev/null
cmake --build "$BUILD" -j2 --target graphics_sdl_sprite_bench >/dev/null 2>&1 || true
command -v valgrind >/dev/null || { echo "valgrind is missing: bash scripts/deps.sh bench" >&2; exit 1; }
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
if [ -n "${KEEP_DIR:-}" ]; then
  mkdir -p "$KEEP_DIR"
  trap 'cp "$OUT"/* "$KEEP_DIR"/; rm -rf "$OUT"' EXIT
fi

# own instructions of one program for one frame count
own() {
  local prog=$1 frames=$2
  shift 2
  vblank_mode=0 xvfb-run -a -s "-screen 0 1280x720x24" \
    valgrind --tool=callgrind --callgrind-out-file="$OUT/$prog.$frames" \
    --toggle-collect='*DrawSprites*' "$@" \
    "$BUILD/$HERE/graphics_${prog}_bench" "$N" --frames="1,$frames" >"$OUT/$prog.$frames.log" 2>&1 ||
    { cat "$OUT/$prog.$frames.log" >&2; return 1; }
  awk -f "$HERE/split_callgrind.awk" "$OUT/$prog.$frames" | sed 's/.*own=//'
}

# per-sprite own instructions of one program
per_sprite() {
  local prog=$1 a b
  shift
  echo "callgrind: $prog, N=$N, $SHORT and $LONG frames ..." >&2
  a=$(own "$prog" "$SHORT" "$@")
  b=$(own "$prog" "$LONG" "$@")
  awk -v a="$a" -v b="$b" -v f=$((LONG - SHORT)) -v n="$N" 'BEGIN { printf "%.0f", (b - a) / (f * n) }'
}

echo "load before: $(uptime)"
engine=$(per_sprite sprite)
floor=$(per_sprite gl_sprite)
sdl=""
if [ -x "$BUILD/$HERE/graphics_sdl_sprite_bench" ]; then
  sdl=$(per_sprite sdl_sprite --toggle-collect=SDL_RenderPresent)
fi
echo "load after: $(uptime)"

echo
printf "%-34s %s\n" "program" "own instructions per sprite (outside OpenGL and the driver)"
printf "%-34s %s\n" "engine (SetColor + DrawImage2)" "$engine"
printf "%-34s %s\n" "SDL2 (ColorMod + RenderCopyExF)" "${sdl:-not built (no SDL2)}"
printf "%-34s %s\n" "bare OpenGL (quads by hand)" "$floor"
echo

figure="engine instructions per tinted, rotated sprite (callgrind, N=$N)"
if [ -n "$sdl" ]; then
  half=$((sdl / 2))
  verdict=$([ "$engine" -le "$half" ] && echo ok || echo over)
  printf "%s\t%s\t%s\t%s\n" "$figure" "at most half of SDL2's ($half)" \
    "$engine (SDL2 $sdl, bare OpenGL $floor)" "$verdict"
else
  printf "%s\t%s\t%s\t%s\n" "$figure" "at most half of SDL2's" "$engine (SDL2 not built)" "over"
fi
