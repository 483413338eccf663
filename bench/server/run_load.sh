#!/usr/bin/env bash
# Load test of the score server on loopback: wrk sends valid submissions from many players (made by
# the game's own code) to a Release build of tumbledrift-scores, first with SQLite, then with
# PostgreSQL, and prints requests per second and latency percentiles for each. Bounded in time;
# runs under nice. The rate limit is off. Not part of the test suite.
#   bash bench/server/run_load.sh
# Besides wrk's own figures it prints the processor time per request of the server, of PostgreSQL's
# processes and of wrk, and the request rate they allow on this machine when nothing else runs on it.
# Settings: TD_LOAD_SECONDS (10 per store), TD_LOAD_CONNECTIONS (32), TD_LOAD_THREADS (2),
# TD_LOAD_PLAYERS (20000), TD_LOAD_BUILD (build-load, a Release build folder),
# TD_LOAD_POSTGRES_URL (default: the local test cluster from scripts/test-postgres.sh; "none" skips),
# TD_LOAD_SERVER (a tumbledrift-scores binary to measure instead of the build's, to compare two).
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${TD_LOAD_SECONDS:-10}"
connections="${TD_LOAD_CONNECTIONS:-32}"
threads="${TD_LOAD_THREADS:-2}"
players="${TD_LOAD_PLAYERS:-20000}"
build="${TD_LOAD_BUILD:-build-load}"
[ "$seconds" -ge 1 ] && [ "$seconds" -le 120 ] || { echo "TD_LOAD_SECONDS must be 1..120" >&2; exit 2; }

bash scripts/deps.sh bench >&2
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTD_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target tumbledrift-scores server_load_submissions >&2

server="${TD_LOAD_SERVER:-$build/server/tumbledrift-scores}"
work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$build/bench/server/server_load_submissions" "$players" >"$work/submissions.txt"
first=$(head -n 1 "$work/submissions.txt")

# A loopback port nothing answers on.
free_port() {
  local port
  for port in $(shuf -i 20000-40000 -n 50); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$port"; return; fi
  done
  echo "no free port found" >&2
  exit 1
}

# User plus system processor time of a process, in clock ticks; with "postgres", of the database's
# server processes (their time counts towards what a request costs the machine).
cpu_ticks() {
  if [ "$1" = postgres ]; then
    local pids
    pids=$(pgrep -u postgres | sed 's|.*|/proc/&/stat|')
    # shellcheck disable=SC2086
    [ -n "$pids" ] && cat $pids 2>/dev/null | awk '{t += $14 + $15} END {print t + 0}' || echo 0
  else
    awk '{print $14 + $15}' "/proc/$1/stat"
  fi
}

# run_one <label> <db>: starts the server on <db>, fills the store with one pass over the players,
# then measures.
run_one() {
  local label="$1" db="$2" port
  port=$(free_port)
  nice -n 10 "$server" --listen "127.0.0.1:$port" --db "$db" --rate-limit 0 \
    --log-level error >"$work/$label.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 100); do
    curl -sf -o /dev/null "http://127.0.0.1:$port/scores.json" && break
    sleep 0.1
  done
  if ! curl -gsf -o /dev/null "http://127.0.0.1:$port$first"; then
    echo "$label: the server does not accept a valid submission; its log:" >&2
    cat "$work/$label.log" >&2
    return 1
  fi
  # Every player sends once before the measurement, which then sees the steady state of a known
  # population: the game sends its bests again after most runs, mostly unchanged.
  local filled=$SECONDS
  nice -n 10 "$build/bench/server/server_load_submissions" "$players" --send "$port" >"$work/$label.fill" ||
    { echo "$label: filling the store failed: $(cat "$work/$label.fill")" >&2; return 1; }
  echo "$label filled in $((SECONDS - filled)) s: $(cat "$work/$label.fill")"
  local figures before after
  before=$(cpu_ticks "$server_pid")
  local db_before db_after
  db_before=$(cpu_ticks postgres)
  figures=$(TD_SUBMISSIONS="$work/submissions.txt" nice -n 10 /usr/bin/time -f "wrk_cpu_s=%U+%S" \
    -o "$work/wrk.time" wrk -t "$threads" -c "$connections" -d "$seconds" --timeout 5s \
    -s bench/server/submissions.lua "http://127.0.0.1:$port" | grep '^load:')
  after=$(cpu_ticks "$server_pid")
  db_after=$(cpu_ticks postgres)
  # Processor time per request, of the server, the database and wrk: figures that depend little on
  # what else runs. The cores divided by their sum is the rate the machine could reach with nothing
  # else on it.
  local requests=${figures#*requests=}
  requests=${requests%% *}
  [ "$requests" -gt 0 ] || requests=1
  local server_us=$(( (after - before) * 1000000 / $(getconf CLK_TCK) / requests ))
  local db_us=0
  [ "$label" = postgresql ] && db_us=$(( (db_after - db_before) * 1000000 / $(getconf CLK_TCK) / requests ))
  local wrk_us
  wrk_us=$(awk -v r="$requests" -F= '/wrk_cpu_s/ {split($2, t, "+"); printf "%d", (t[1] + t[2]) * 1e6 / r}' "$work/wrk.time")
  local total_us=$((server_us + db_us + wrk_us))
  echo "$label ${figures#load: } server_cpu_us=$server_us database_cpu_us=$db_us wrk_cpu_us=$wrk_us" \
    "idle_machine_ceiling_rps=$(( $(nproc) * 1000000 / (total_us > 0 ? total_us : 1) ))"
  kill "$server_pid"
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
}

echo "machine: $(nproc) cores; before: $(uptime | sed 's/.*load average/load average/')"
echo "server: $server"
echo "wrk: $threads threads, $connections connections, $seconds s per store, $players players"
run_one sqlite "$work/scores.sqlite"

pg_url="${TD_LOAD_POSTGRES_URL:-}"
if [ -z "$pg_url" ]; then
  pg_url=$(bash scripts/test-postgres.sh) || pg_url=none
fi
if [ "$pg_url" = none ]; then
  echo "postgresql skipped: TD_LOAD_POSTGRES_URL is none, or no local cluster could start"
else
  # A schema of its own, dropped afterwards.
  schema="td_load_$$"
  psql "$pg_url" -Xqc "create schema $schema" >/dev/null
  sep='?'
  case "$pg_url" in *\?*) sep='&' ;; esac
  run_one postgresql "$pg_url${sep}options=-csearch_path%3D$schema" || true
  psql "$pg_url" -Xqc "set client_min_messages to warning; drop schema $schema cascade" >/dev/null
fi
echo "after: $(uptime | sed 's/.*load average/load average/')"
