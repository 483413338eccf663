#!/usr/bin/env bash
# Installs what is missing, builds the score server and runs it in the foreground (Ctrl+C stops it).
#   bash scripts/serve.sh                         serve 127.0.0.1:8520 from build/scores.sqlite
#   bash scripts/serve.sh --listen 0.0.0.0:8520   serve other machines too
#   bash scripts/serve.sh --help                  every option
# Arguments go to tumbledrift-scores as they are; without --db the scores live in build/scores.sqlite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTD_BUILD_TESTS=OFF -DTD_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target tumbledrift-scores
args=(--db build/scores.sqlite)
for a in "$@"; do
  case "$a" in --db|--db=*) args=() ;; esac
done
exec build/server/tumbledrift-scores "${args[@]}" "$@"
