#!/usr/bin/env bash
# Builds the libFuzzer targets (in build-fuzz, with coverage and sanitizers)
# and runs each for a given time on a working copy of its seed corpus, then
# prints executions, coverage and findings per target.
#
#   scripts/fuzz.sh [-t SECONDS] [-j JOBS] [--merge] [TARGET...]
#
#   -t SECONDS  time per target (default 60)
#   -j JOBS     targets run at the same time (default 2)
#   --merge     afterwards add the inputs that reach new coverage to
#               fuzz/corpus/<target> (libFuzzer's -merge=1, so only those)
#   TARGET      target names without the "fuzz_" prefix (default: all)
#
# Findings (crashes, hangs, leaks, sanitizer reports, failed checks) are kept
# in build-fuzz/findings/<target>/ (emptied when the target runs again); the
# exit status is 1 if there was any.
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_NICE (default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=60
jobs=2
merge=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    -t) seconds="$2"; shift 2 ;;
    -j) jobs="$2"; shift 2 ;;
    --merge) merge=1; shift ;;
    -h|--help) sed -n '2,20p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("${1#fuzz_}"); shift ;;
  esac
done

build="${FUZZ_BUILD_DIR:-build-fuzz}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -C fuzz/flags.cmake "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target fuzz_targets

if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/fuzz/fuzz_*; do
    [ -x "$exe" ] && targets+=("$(basename "$exe" | sed 's/^fuzz_//')")
  done
fi

work="$build/fuzz-work"
findings="$build/findings"
mkdir -p "$work" "$findings"

# Inputs larger than the default 4 KB matter where the reader works in blocks.
extra_options() {
  case "$1" in
    http_response) echo "-max_len=40000" ;;
    saved_record) echo "-max_len=30000" ;;
    *) echo "" ;;
  esac
}

run_one() {
  local t="$1"
  local exe="$build/fuzz/fuzz_$t"
  local corpus="$work/$t"
  local log="$work/$t.log"
  rm -rf "${findings:?}/$t"
  mkdir -p "$corpus" "$findings/$t"
  if [ ! -x "$exe" ]; then
    echo "no such target: $t" >"$log"
    return
  fi
  if [ -d "fuzz/corpus/$t" ]; then cp -n fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true; fi
  # shellcheck disable=SC2046
  nice -n "${FUZZ_NICE:-10}" "$exe" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/$t/" $(extra_options "$t") >"$log" 2>&1 || true
  if [ "$merge" -eq 1 ] && [ -d "fuzz/corpus/$t" ]; then
    "$exe" -merge=1 -rss_limit_mb=2048 -timeout=10 $(extra_options "$t") "fuzz/corpus/$t" "$corpus" \
      >"$work/$t.merge.log" 2>&1 || true
  fi
}

running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

status=0
printf '%-16s %12s %8s %8s %8s  %s\n' target executions cov ft corpus findings
for t in "${targets[@]}"; do
  log="$work/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
  cov=$(echo "$last" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
  ft=$(echo "$last" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
  corp=$(echo "$last" | sed -n 's/.* corp: \([0-9]*\/[0-9a-zA-Z]*\).*/\1/p')
  found=$(find "$findings/$t" -type f | wc -l)
  if grep -qE '^==[0-9]+==ERROR|^SUMMARY: |fuzz check failed|no such target' "$log"; then
    [ "$found" -gt 0 ] || found="see log"
  fi
  printf '%-16s %12s %8s %8s %8s  %s\n' "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$found"
  if [ "$found" != "0" ]; then
    status=1
    echo "  log: $log"
    find "$findings/$t" -type f | sed 's/^/  input: /'
  fi
done
exit "$status"
