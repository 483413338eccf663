#!/usr/bin/env bash
# Takes the README's screenshots from the real game: the front page, the
# options screen and a level in play, reached with real key presses in a
# private Xvfb display, and writes them small (640 x 480, a reduced palette)
# into docs/screenshots/. Look at every picture before committing it.
#
#   bash scripts/screenshots.sh            Release build in build/ (as scripts/play.sh)
#   BUILD_DIR=other bash scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD_DIR:-build}"
OUT=docs/screenshots
# ImageMagick by its full path: another program named convert may come first on PATH.
CONVERT=/usr/bin/convert
COLOURS=64

bash scripts/deps.sh package
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTD_BUILD_TESTS=OFF -DTD_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target tumbledrift
game="$(realpath "$BUILD/tumbledrift")"

work="$(mktemp -d "${TMPDIR:-/tmp}/td_shots.XXXXXX")"
xvfb_pid=""
game_pid=""
watch_pid=""
finish() {
    for pid in "$game_pid" "$watch_pid" "$xvfb_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap finish EXIT

wait_for() { # wait_for <seconds> <command...>
    local seconds="$1" i
    shift
    for ((i = 0; i < seconds * 10; i++)); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}
# A key held over several of the game's updates, then released.
press() {
    xdotool keydown "$1"
    sleep "${2:-0.25}"
    xdotool keyup "$1"
    sleep 0.25
}
# shot <name>: the game window's picture, reduced, as $OUT/<name>.png.
shot() {
    import -window "$window" "$work/$1.png"
    mkdir -p "$OUT"
    "$CONVERT" "$work/$1.png" -resize '640x480!' -strip -dither None -colors "$COLOURS" "PNG8:$OUT/$1.png"
    echo "$OUT/$1.png: $(($(stat -c %s "$OUT/$1.png") / 1024)) KB"
}

# Keys do not repeat while held (-ardelay), as in the end-to-end tests.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -ardelay 5000 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_for 10 test -s "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY

# The game runs in a folder of its own, so its record starts fresh and stays out of the tree.
mkdir "$work/play"
data="$(dirname "$game")/data"
inotifywait -m -r -e open --format '%w%f' "$data" >"$work/opened" 2>"$work/opened.err" &
watch_pid=$!
wait_for 10 grep -q "Watches established" "$work/opened.err"
(cd "$work/play" && ALSOFT_DRIVERS=null exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Tumbledrift$' | head -n1)" || true
[ -n "$window" ] || { echo "no game window" >&2; exit 1; }
timeout 5 xdotool windowfocus --sync "$window" || true
# The front page follows a few updates after the loading sequence reads its last sound.
wait_for 30 grep -q "/520/sfx/004.wav$" "$work/opened" || {
    echo "the game did not finish loading its data from $data:" >&2
    cat "$work/game.log" >&2
    exit 1
}
sleep 3
shot front-page

# "Options" is the front page's third item; Escape leaves it again.
press Down
press Down
press z
sleep 1
shot options
press Escape
sleep 1

# Back up to "Start Game", then "Easy" on the difficulty page; the level
# slides in while the bird waits on its start block.
press Up
press Up
press z
press Up
sleep 1.5
press z
sleep 4
# A few flaps to the right, caught in the air.
xdotool keydown Right
for _ in 1 2 3; do press z 0.15; done
xdotool keyup Right
shot play

kill -0 "$game_pid" || { echo "the game ended early:" >&2; cat "$work/game.log" >&2; exit 1; }
echo "screenshots in $OUT/"
