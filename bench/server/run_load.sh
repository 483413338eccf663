#!/usr/bin/env bash
# Load test of the score server on loopback: a closed-loop client sends valid submissions from many
# players (made by the game's own code) to a Release build of tumbledrift-scores, with SQLite and then
# with two servers on one PostgreSQL database, and prints requests per second and latency percentiles
# for each. Two mixes: "resend", every request a player's unchanged bests (today's figure), and
# "realistic", 95% unchanged resubmissions, 5% new bests and one page (GET /) in a hundred. Bounded in
# time; runs under nice. The rate limit is off. Not part of the test suite.
#   bash bench/server/run_load.sh
# The client is our own (server_load_client): it times each request from its connect call to the end
# of the answer and keeps every time, so the percentiles are exact and mean_ms x rps cannot exceed the
# connections. wrk (TD_LOAD_CLIENT=wrk) sends the same requests; its times start once a connection is
# up, and with the PostgreSQL pair's slower answers its mean came out several times what its own
# connections and rate allow, so its percentiles are not used there.
# Besides the client's figures it prints the load average (1 minute) just before each measurement, the
# processor time per request of the servers, of the PostgreSQL processes serving this run's
# connections (no other database's) and of the client, and the request rate they allow on this
# machine when nothing else runs on it.
# Settings: TD_LOAD_SECONDS (10 per run), TD_LOAD_CONNECTIONS (32, shared by the servers),
# TD_LOAD_THREADS (2), TD_LOAD_PLAYERS (20000), TD_LOAD_MIXES ("resend realistic"),
# TD_LOAD_CLIENT (ours or wrk),
# TD_LOAD_BUILD (build-load: configured as a Release build when it has no CMakeCache.txt; a folder
# that has one is left as it is configured and only the programs the test runs are built in it),
# TD_LOAD_POSTGRES_URL (default: the local test cluster from scripts/test-postgres.sh; "none" skips),
# TD_LOAD_SQLITE_SYNC (normal or full), TD_LOAD_SERVER (a tumbledrift-scores binary to measure instead
# of the build's, to compare two), TD_LOAD_SERVER_ARGS (more options for every server, e.g.
# "--io-threads 1 --threads 4"). After each measurement it also prints, per route, the share of
# requests the servers' own latency histograms (from their metrics addresses) put within 10 and 50 ms.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${TD_LOAD_SECONDS:-10}"
connections="${TD_LOAD_CONNECTIONS:-32}"
threads="${TD_LOAD_THREADS:-2}"
players="${TD_LOAD_PLAYERS:-20000}"
build="${TD_LOAD_BUILD:-build-load}"
[ "$seconds" -ge 1 ] && [ "$seconds" -le 120 ] || { echo "TD_LOAD_SECONDS must be 1..120" >&2; exit 2; }

mixes="${TD_LOAD_MIXES:-resend realistic}"
sqlite_sync="${TD_LOAD_SQLITE_SYNC:-normal}"
server_args="${TD_LOAD_SERVER_ARGS:-}"
client="${TD_LOAD_CLIENT:-ours}"
case "$client" in ours | wrk) ;; *) echo "TD_LOAD_CLIENT must be ours or wrk" >&2; exit 2 ;; esac
metrics_ports=()

bash scripts/deps.sh bench >&2
if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTD_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j2 --target tumbledrift-scores server_load_submissions server_load_client >&2
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")

server="${TD_LOAD_SERVER:-$build/server/tumbledrift-scores}"
work=$(mktemp -d)
server_pids=()
cleanup() {
  local pid
  for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

"$build/bench/server/server_load_submissions" "$players" >"$work/resend.txt"
# Long enough that a run rarely comes round to its new bests again.
"$build/bench/server/server_load_submissions" "$players" --mix 300000 >"$work/realistic.txt"
first=$(head -n 1 "$work/resend.txt")

# A loopback port nothing answers on.
free_port() {
  local port
  for port in $(shuf -i 20000-40000 -n 50); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$port"; return; fi
  done
  echo "no free port found" >&2
  exit 1
}

# User plus system processor time of processes, in clock ticks.
cpu_ticks() {
  local pid total=0
  for pid in "$@"; do
    [ -r "/proc/$pid/stat" ] && total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat")))
  done
  echo "$total"
}

# The PostgreSQL server processes serving this run's connections (marked by their application name).
db_pids() {
  [ -n "${pg_url:-}" ] && [ "${pg_url:-}" != none ] || return 0
  psql "$pg_url" -XqtAc "select pid from pg_stat_activity where application_name = '$app'" 2>/dev/null || true
}

# start_server <db> <servers>: starts one of <servers> servers sharing this machine on <db> and waits
# until it answers; its port in $started_port. Servers sharing the machine divide it: each gets its
# share of a lone server's default I/O and request threads (2 and 8), as an operator running several
# on one host would set them (TD_LOAD_SERVER_ARGS may set them otherwise).
start_server() {
  local share=""
  if [ "$2" -gt 1 ]; then
    share="--io-threads $(( 2 / $2 > 0 ? 2 / $2 : 1 )) --threads $(( 8 / $2 > 0 ? 8 / $2 : 1 ))"
  fi
  local port
  port=$(free_port)
  local mport
  mport=$(free_port)
  metrics_ports+=("$mport")
  # shellcheck disable=SC2086
  nice -n 10 "$server" --listen "127.0.0.1:$port" --db "$1" --rate-limit 0 --sqlite-sync "$sqlite_sync" \
    --metrics-listen "127.0.0.1:$mport" --log-level error ${share} ${server_args} >>"$work/server.log" 2>&1 &
  server_pids+=($!)
  for _ in $(seq 1 100); do
    curl -sf -o /dev/null "http://127.0.0.1:$port/scores.json" && break
    sleep 0.1
  done
  if ! curl -gsf -o /dev/null "http://127.0.0.1:$port$first"; then
    echo "the server does not accept a valid submission; its log:" >&2
    cat "$work/server.log" >&2
    return 1
  fi
  started_port=$port
}

stop_servers() {
  local pid
  for pid in "${server_pids[@]}"; do kill "$pid"; wait "$pid" 2>/dev/null || true; done
  server_pids=()
  metrics_ports=()
}

# latency_buckets: every server's request-time histogram, summed, as "route le count" lines.
latency_buckets() {
  local mport
  for mport in "${metrics_ports[@]}"; do
    curl -sf "http://127.0.0.1:$mport/metrics" || true
  done | awk '/^tumbledrift_http_request_duration_seconds_bucket/ {
      match($0, /route="[^"]*"/); r = substr($0, RSTART + 7, RLENGTH - 8)
      match($0, /le="[^"]*"/); le = substr($0, RSTART + 4, RLENGTH - 5)
      n[r " " le] += $NF }
    END { for (k in n) print k, n[k] }' | sort
}

# run_one <label> <db> <servers>: starts the servers on <db>, fills the store with one pass over the
# players, then measures each mix, the connections shared between the servers.
run_one() {
  local label="$1" db="$2" count="$3" ports=() i
  for ((i = 0; i < count; i++)); do
    start_server "$db" "$count" || return 1
    ports+=("$started_port")
  done
  # Every player sends once before the measurement, which then sees the steady state of a known
  # population: the game sends its bests again after most runs, mostly unchanged.
  local filled=$SECONDS
  nice -n 10 "$build/bench/server/server_load_submissions" "$players" --send "${ports[0]}" >"$work/$label.fill" ||
    { echo "$label: filling the store failed: $(cat "$work/$label.fill")" >&2; return 1; }
  echo "$label filled in $((SECONDS - filled)) s: $(cat "$work/$label.fill")"
  # Every other server answers the same pass (unchanged now, so from memory) before it is measured:
  # a server that has served no traffic yet shows a tail of slow answers at first, which the
  # server that took the fill has already left behind.
  for ((i = 1; i < count; i++)); do
    nice -n 10 "$build/bench/server/server_load_submissions" "$players" --send "${ports[$i]}" >"$work/$label.warm" ||
      { echo "$label: warming server $i failed: $(cat "$work/$label.warm")" >&2; return 1; }
  done
  local mix
  for mix in $mixes; do
    local before after db_before db_after pids load
    load=$(cut -d ' ' -f 1 /proc/loadavg)
    pids=$(db_pids)
    before=$(cpu_ticks "${server_pids[@]}")
    latency_buckets >"$work/buckets.before"
    # shellcheck disable=SC2086
    db_before=$(cpu_ticks $pids)
    for ((i = 0; i < count; i++)); do
      local client_threads=$(( threads > count ? threads / count : 1 )) client_connections=$(( connections / count ))
      if [ "$client" = wrk ]; then
        TD_SUBMISSIONS="$work/$mix.txt" nice -n 10 /usr/bin/time -f "client_cpu_s=%U+%S" -o "$work/client$i.time" \
          wrk -t "$client_threads" -c "$client_connections" -d "$seconds" \
          --timeout 5s -s bench/server/submissions.lua "http://127.0.0.1:${ports[$i]}" >"$work/client$i.out" &
      else
        nice -n 10 /usr/bin/time -f "client_cpu_s=%U+%S" -o "$work/client$i.time" \
          "$build/bench/server/server_load_client" "${ports[$i]}" "$work/$mix.txt" "$client_connections" \
          "$seconds" "$client_threads" >"$work/client$i.out" &
      fi
    done
    wait_for_clients "$count"
    after=$(cpu_ticks "${server_pids[@]}")
    latency_buckets >"$work/buckets.after"
    # Connections the servers opened during the run count from their start.
    pids=$(printf '%s\n' $pids $(db_pids) | sort -u)
    # shellcheck disable=SC2086
    db_after=$(cpu_ticks $pids)
    # Requests and errors add up; the rate too, as the runs overlap; of the latencies the worse is kept.
    local figures
    figures=$(cat "$work"/client*.out | awk '/^load:/ {
        for (f = 2; f <= NF; f++) { split($f, kv, "="); k = kv[1]; v = kv[2];
          if (k ~ /_ms$/) { if (v > m[k]) m[k] = v } else if (k == "seconds") { s = v } else { a[k] += v } } }
      END { printf "requests=%d seconds=%s rps=%.0f p50_ms=%.3f p99_ms=%.3f max_ms=%.3f mean_ms=%.3f non2xx=%d connect_errors=%d read_errors=%d write_errors=%d timeouts=%d",
            a["requests"], s, a["rps"], m["p50_ms"], m["p99_ms"], m["max_ms"], m["mean_ms"], a["non2xx"], a["connect_errors"],
            a["read_errors"], a["write_errors"], a["timeouts"] }')
    rm -f "$work"/client*.out
    # Processor time per request, of the servers, the database and the client: figures that depend little on
    # what else runs. The cores divided by their sum is the rate the machine could reach with nothing
    # else on it.
    local requests=${figures#*requests=}
    requests=${requests%% *}
    [ "$requests" -gt 0 ] || requests=1
    local tck
    tck=$(getconf CLK_TCK)
    local server_us=$(( (after - before) * 1000000 / tck / requests ))
    local db_us=$(( (db_after - db_before) * 1000000 / tck / requests ))
    local client_us
    client_us=$(cat "$work"/client*.time | awk -v r="$requests" -F= '/client_cpu_s/ {split($2, t, "+"); s += t[1] + t[2]} END {printf "%d", s * 1e6 / r}')
    rm -f "$work"/client*.time
    local total_us=$((server_us + db_us + client_us))
    echo "$label $mix load_before=$load $figures server_cpu_us=$server_us database_cpu_us=$db_us client_cpu_us=$client_us" \
      "idle_machine_ceiling_rps=$(( $(nproc) * 1000000 / (total_us > 0 ? total_us : 1) ))"
    # The servers' own view (from a request's complete head to its answer, so without the waits in
    # the accept queue and in reading the head): per route, the share answered within 10 and 50 ms.
    awk 'NR == FNR { b[$1 " " $2] = $3; next }
      { d = $3 - b[$1 " " $2]; if ($2 == "+Inf") all[$1] = d; if ($2 == "0.01") t10[$1] = d; if ($2 == "0.05") t50[$1] = d }
      END { for (r in all) if (all[r] > 0 && r != "metrics")
              printf "  %s: %d answered, within 10 ms %.2f%%, within 50 ms %.2f%% (the servers\047 own histograms)\n",
                     r, all[r], 100 * t10[r] / all[r], 100 * t50[r] / all[r] }' \
      "$work/buckets.before" "$work/buckets.after"
  done
  stop_servers
}

# Waits for the clients started in the background (not for the servers).
wait_for_clients() {
  local pid
  for pid in $(jobs -pr); do
    case " ${server_pids[*]} " in *" $pid "*) ;; *) wait "$pid" ;; esac
  done
}

echo "machine: $(nproc) cores; before: $(uptime | sed 's/.*load average/load average/')"
echo "server: $server (build type ${build_type:-unknown}); SQLite sync: $sqlite_sync"
echo "client: $client, $threads threads, $connections connections, $seconds s per run, $players players; mixes: $mixes"
app="td_load_$$"
pg_url=""
run_one sqlite "$work/scores.sqlite" 1

pg_url="${TD_LOAD_POSTGRES_URL:-}"
if [ -z "$pg_url" ]; then
  pg_url=$(bash scripts/test-postgres.sh) || pg_url=none
fi
if [ "$pg_url" = none ]; then
  echo "postgresql skipped: TD_LOAD_POSTGRES_URL is none, or no local cluster could start"
else
  # A schema of its own, dropped afterwards; the servers' connections carry this run's name.
  schema="td_load_$$"
  psql "$pg_url" -Xqc "create schema $schema" >/dev/null
  sep='?'
  case "$pg_url" in *\?*) sep='&' ;; esac
  run_one postgresql-2-servers "$pg_url${sep}options=-csearch_path%3D$schema&application_name=$app" 2 || true
  psql "$pg_url" -Xqc "set client_min_messages to warning; drop schema $schema cascade" >/dev/null
fi
echo "after: $(uptime | sed 's/.*load average/load average/')"
