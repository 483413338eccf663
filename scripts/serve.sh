#!/usr/bin/env bash
# Installs what is missing, builds the score server and runs it in the foreground (Ctrl+C stops it).
#   bash scripts/serve.sh                         serve 127.0.0.1:8520 from build/scores.sqlite
#   bash scripts/serve.sh --listen 0.0.0.0:8520   serve other machines too
#   bash scripts/serve.sh --help                  every option
# Arguments go to tumbledrift-scores as they are; without --db the scores live in build/scores.sqlite.
# When the web build exists (bash scripts/web.sh leaves it in build-web/site), the game is served too,
# at http://127.0.0.1:8520/play/, unless --web-root names another folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTD_BUILD_TESTS=OFF -DTD_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target tumbledrift-scores
db=(--db build/scores.sqlite)
web=()
[ -f build-web/site/index.html ] && web=(--web-root build-web/site)
for a in "$@"; do
  case "$a" in
    --db|--db=*) db=() ;;
    --web-root|--web-root=*) web=() ;;
  esac
done
args=("${db[@]}" "${web[@]}")
if [ ${#web[@]} -gt 0 ]; then
  echo "serve.sh: the game in a browser at /play/ (from build-web/site), the leaderboard at /" >&2
fi
exec build/server/tumbledrift-scores "${args[@]}" "$@"
