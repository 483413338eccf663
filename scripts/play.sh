#!/usr/bin/env bash
# Installs what is missing, builds Tumbledrift and starts it, with a local score server when needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTD_BUILD_TESTS=OFF -DTD_BUILD_BENCHMARKS=OFF
cmake --build build -j"$(nproc)"

# The online board needs a score server. When nothing answers at the game's address and that address
# is on this machine, start one for this session (scores in build/scores.sqlite, its log in
# build/scores.log) and stop it when the game ends. It serves the web build too when there is one.
url="${TUMBLEDRIFT_SCORE_URL:-http://127.0.0.1:8520}"
authority="${url#*://}"
authority="${authority%%/*}"
authority="${authority##*@}"
case "$authority" in
  \[*\]:*) host="${authority%%]:*}]"; port="${authority##*]:}" ;;
  \[*\]) host="$authority"; port=80 ;;
  *:*) host="${authority%%:*}"; port="${authority##*:}" ;;
  *) host="$authority"; port=80 ;;
esac
answers() { (exec 3<>"/dev/tcp/${1//[\[\]]/}/$2") 2>/dev/null; }
on_this_machine() {
  case "$1" in
    localhost | 127.* | \[::1\] | ::1) return 0 ;;
  esac
  for a in $(hostname -I 2>/dev/null); do [ "$a" = "$1" ] && return 0; done
  return 1
}
web=()
[ -f build-web/site/index.html ] && web=(--web-root "$(pwd)/build-web/site")
cd build
if on_this_machine "$host" && ! answers "$host" "$port"; then
  ./server/tumbledrift-scores --listen "$host:$port" --db scores.sqlite --log-level warn "${web[@]}" 2>>scores.log &
  server=$!
  trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT
  for _ in $(seq 50); do
    answers "$host" "$port" && break
    kill -0 "$server" 2>/dev/null || { echo "play.sh: the score server did not start (see build/scores.log)" >&2; break; }
    sleep 0.1
  done
  if [ ${#web[@]} -gt 0 ]; then echo "play.sh: the game in a browser too, at http://$host:$port/play/" >&2; fi
  set +e
  ./tumbledrift
  status=$?
  exit "$status"
fi
exec ./tumbledrift
