#!/usr/bin/env bash
# Installs what is missing, builds Tumbledrift and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTD_BUILD_TESTS=OFF -DTD_BUILD_BENCHMARKS=OFF
cmake --build build -j"$(nproc)"
cd build && exec ./tumbledrift
