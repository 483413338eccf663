#!/usr/bin/env bash
# Repaints the application icons in packaging/icons/ (one PNG per size, named
# by its size). Like data/, the icons are checked in: run this after changing
# the icon or the art it is made from, and commit the result.
#
#   tools/make_icons.sh            build folder build-data
#   BUILD_DIR=other tools/make_icons.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD_DIR:-build-data}"

cmake -S . -B "$BUILD" -DTD_BUILD_TESTS=OFF -DTD_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$BUILD" -j2 --target td_make_icons

fresh="$(mktemp -d "${TMPDIR:-/tmp}/td_icons.XXXXXX")"
trap 'rm -rf "$fresh"' EXIT
"$BUILD/tools/td_make_icons" "$fresh"
rm -rf packaging/icons
mkdir -p packaging
cp -r "$fresh" packaging/icons
chmod -R u+rwX,go+rX packaging/icons
echo "packaging/icons/ repainted"
