#!/usr/bin/env bash
# Rebuilds the whole data folder from source: builds the generators, paints
# every picture, synthesizes the effects and the tune (encoded by oggenc),
# replaces data/ with the result and draws the contact sheet for review.
#
#   tools/make_data.sh            build folder build-data
#   BUILD_DIR=other tools/make_data.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD_DIR:-build-data}"

cmake -S . -B "$BUILD" -DTD_BUILD_TESTS=OFF -DTD_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$BUILD" -j2 --target td_make_images td_make_sounds td_contact_sheet

fresh="$(mktemp -d "${TMPDIR:-/tmp}/td_data.XXXXXX")"
trap 'rm -rf "$fresh"' EXIT
"$BUILD/tools/td_make_images" "$fresh"
"$BUILD/tools/td_make_sounds" "$fresh"

rm -rf data
cp -r "$fresh" data
chmod -R u+rwX,go+rX data
"$BUILD/tools/td_contact_sheet" data "$BUILD/contact_sheet.png"
echo "data/ rebuilt; contact sheet: $BUILD/contact_sheet.png"
