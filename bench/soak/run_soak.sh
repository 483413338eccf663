#!/usr/bin/env bash
# The long session: builds the soak build of the game (Release, -DTD_SOAK_STATS=ON, in build-soak)
# and the driver, then plays the real game under a private Xvfb for 30 minutes (or what the
# arguments say) under nice, with the machine's load before and after.
#
# Usage: bash bench/soak/run_soak.sh [--minutes N | --seconds N] [--seed N] [--lines FILE] [--verbose]
# (BUILD_DIR overrides build-soak; the test group of scripts/deps.sh installs what it needs.)
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD="${BUILD_DIR:-build-soak}"

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTD_SOAK_STATS=ON >/dev/null
cmake --build "$BUILD" -j2 --target tumbledrift soak_session >/dev/null

echo "load before: $(uptime)"
status=0
(cd "$BUILD" && nice -n 10 ./bench/soak/soak_session "$@") || status=$?
echo "load after: $(uptime)"
exit $status
