#!/usr/bin/env bash
# What hostile connections cost the score server: a Release build on SQLite, filled with players,
# first answers wrk alone (4 connections, valid submissions made by the game's own code), then the
# same while server_hostile_clients holds 1000 connections open from 127.0.0.2 and up (half dripping
# a request head one byte a second, half idle; each connects again when closed). Prints the normal
# requests' latency percentiles in both runs and the server's resident memory when idle and at its
# peak under the hostile ones. The rate limit is off. Bounded in time; runs under nice. Not part of
# the test suite.
#   bash bench/server/hostile_load.sh
# Settings: TD_HOSTILE_COUNT (1000), TD_HOSTILE_SECONDS (15, the measured run), TD_LOAD_PLAYERS
# (2000), TD_LOAD_BUILD (build-load, a Release build folder), TD_LOAD_SERVER (a tumbledrift-scores
# binary to measure instead of the build's), TD_LOAD_NICE (10: the niceness of everything it runs;
# 0 on a machine shared with niced builds measures the server rather than the wait for a core).
set -euo pipefail
cd "$(dirname "$0")/../.."

count="${TD_HOSTILE_COUNT:-1000}"
seconds="${TD_HOSTILE_SECONDS:-15}"
players="${TD_LOAD_PLAYERS:-2000}"
build="${TD_LOAD_BUILD:-build-load}"
niceness="${TD_LOAD_NICE:-10}"
[ "$seconds" -ge 1 ] && [ "$seconds" -le 120 ] || { echo "TD_HOSTILE_SECONDS must be 1..120" >&2; exit 2; }

bash scripts/deps.sh bench >&2
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTD_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j2 --target tumbledrift-scores server_load_submissions server_hostile_clients >&2

server="${TD_LOAD_SERVER:-$build/server/tumbledrift-scores}"
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  local port
  for port in $(shuf -i 20000-40000 -n 50); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$port"; return; fi
  done
  echo "no free port found" >&2
  exit 1
}
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

"$build/bench/server/server_load_submissions" "$players" >"$work/submissions.txt"
port=$(free_port)
ulimit -n "$(ulimit -Hn)"
nice -n "$niceness" "$server" --listen "127.0.0.1:$port" --metrics-listen none --db "$work/scores.sqlite" \
  --rate-limit 0 --log-level error >"$work/server.log" 2>&1 &
server_pid=$!
pids+=("$server_pid")
for _ in $(seq 1 100); do
  curl -sf -o /dev/null "http://127.0.0.1:$port/scores.json" && break
  sleep 0.1
done
nice -n "$niceness" "$build/bench/server/server_load_submissions" "$players" --send "$port" >/dev/null

measure() { # measure <label>: wrk with 4 connections; the server's RSS sampled meanwhile
  local label="$1" peak=0 rss
  TD_SUBMISSIONS="$work/submissions.txt" nice -n "$niceness" wrk -t 1 -c 4 -d "$seconds" --timeout 5s \
    -s bench/server/submissions.lua "http://127.0.0.1:$port" >"$work/wrk.$label" &
  local wrk_pid=$!
  while kill -0 "$wrk_pid" 2>/dev/null; do
    rss=$(rss_kib "$server_pid")
    [ "$rss" -gt "$peak" ] && peak=$rss
    sleep 0.2
  done
  wait "$wrk_pid" || true
  echo "$label $(grep '^load:' "$work/wrk.$label" | sed 's/^load: //') server_peak_rss_kib=$peak"
  last_peak=$peak
}

echo "machine: $(nproc) cores; before: $(uptime | sed 's/.*load average/load average/')"
echo "server: $server"
measure alone
idle=$(rss_kib "$server_pid")
echo "server idle rss_kib=$idle"

nice -n "$niceness" "$build/bench/server/server_hostile_clients" "$port" "$count" $((seconds + 30)) >"$work/hostile.log" &
pids+=($!)
# Waits for the hostile connections to be open, and for a full round of the slow ones' deadline, so
# the measurement sees them opened, refused and opened again.
for _ in $(seq 1 300); do
  grep -q "^open=$count " "$work/hostile.log" 2>/dev/null && break
  sleep 0.1
done
sleep 11
measure hostile
echo "hostile: $(tail -n 1 "$work/hostile.log")"
echo "server rss growth under $count hostile connections: $((last_peak - idle)) KiB above idle"
echo "after: $(uptime | sed 's/.*load average/load average/')"
