#!/usr/bin/env bash
# The web build's budgets (download, navigation to the front page, frame time in play) in headless
# Chromium against a real score server: see web_bench.js. Builds the server (BUILD_DIR, default
# build-perf), the web build when build-web/site has none, and installs the browser driver.
#   bash bench/web/run_web_bench.sh            ROUNDS=3 page loads, PLAY_FRAMES=600 timed frames each
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD="${BUILD_DIR:-build-perf}"
bash scripts/deps.sh test >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
[ -f build-web/site/tumbledrift.wasm ] || bash scripts/web.sh
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTD_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" -j2 --target tumbledrift-scores >/dev/null
echo "== the web build in headless Chromium (load $(cut -d' ' -f1-3 /proc/loadavg))"
TD_SCORES_BINARY="$(realpath "$BUILD/server/tumbledrift-scores")" TD_WEB_ROOT="$(pwd)/build-web/site" \
  NODE_PATH="$(pwd)/tests/web/node_modules" node bench/web/web_bench.js
