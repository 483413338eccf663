#!/usr/bin/env bash
# Installs what is missing, builds Tumbledrift with its tests and runs the suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-tests -j"$(nproc)"
cd build-tests && ctest --output-on-failure -j"$(nproc)"
