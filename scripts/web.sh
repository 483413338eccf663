#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly) into build-web/, from the same
# CMake project as the desktop game. The files to serve end up together in
# build-web/site/: index.html, its script and style, tumbledrift.js,
# tumbledrift.wasm and tumbledrift.data (the data folder, packed).
#   bash scripts/web.sh
# Serve that folder over HTTP (bash scripts/serve.sh does, at /play/) and open
# it in a browser; opening index.html as a file does not work.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh web

# Debian's emscripten runs a JavaScript optimizer that needs acorn, which
# Debian installs where only its own Node.js looks.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build-web -j2 --target tumbledrift

echo "The game for the browser is in build-web/site/:"
ls -l build-web/site
